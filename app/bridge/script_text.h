#pragma once
// Texts of the scripts the host evaluates in the page. Any outside text
// (paths, error messages) enters a script only through jsonString, so
// it always arrives in the page as a string value, never as code.

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// window.onThumbnailReady("<media>", "<thumb>")
std::string thumbnailReadyScript(std::string_view mediaPath, std::string_view thumbPath);

// window.scanLibraryCallback(N, '') on success, (0, "<error>") on an error.
std::string scanCallbackScript(int64_t added, std::string_view error);

// window.openFileFromArgs(7, "<path>"): the page plays the entry.
std::string openFileFromArgsScript(int64_t id, std::string_view path);

// window.onNativeProgress(12.500000,245.000000): six decimals, no exponent,
// no space; a value that is not finite is written as 0.
std::string progressScript(double position, double length);

}  // namespace ostrel
