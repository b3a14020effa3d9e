// What the page needs before it can draw anything, handed to it with the
// glue at document start instead of through calls: the settings, the two
// halves of a media URL around the escaped path, and where to fetch the
// whole library.
#pragma once

#include <string>

namespace ostrel {

struct MediaServer;

// {"settings":{...},"mediaUrl":{"before":"...","after":"..."},"libraryUrl":"..."}
// `settingsJson` is the settings' stored JSON text.
std::string pageStartJson(const std::string& settingsJson, const MediaServer& media);

}  // namespace ostrel
