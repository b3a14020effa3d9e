#pragma once
#include <string>
#include <string_view>

namespace ostrel {

// $HOME, else the password database's home; empty when neither is known.
std::string homeFolder();
// <home>/OstrelMediaPlayer (relative "OstrelMediaPlayer" without a home).
std::string dataFolder();
// <data folder>/thumbs
std::string thumbsFolder();
// mkdir -p with 0755; returns false on failure.
bool makeFolders(const std::string& path);
// Joins with "/" and removes doubled separators at the seam.
std::string joinPath(std::string_view a, std::string_view b);

}  // namespace ostrel
