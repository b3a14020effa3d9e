#include "app/bridge/script_text.h"

#include "backend/json/json_writer.h"

#include <cmath>
#include <cstdio>

namespace ostrel {

std::string thumbnailReadyScript(std::string_view mediaPath, std::string_view thumbPath) {
  return "window.onThumbnailReady(" + jsonString(mediaPath) + ", " +
         jsonString(thumbPath) + ")";
}

std::string scanCallbackScript(int64_t added, std::string_view error) {
  if (!error.empty())
    return "window.scanLibraryCallback(0, " + jsonString(error) + ")";
  return "window.scanLibraryCallback(" + std::to_string(added) + ", '')";
}

std::string progressScript(double position, double length) {
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  const char* form = "window.onNativeProgress(%.6f,%.6f)";
  // Huge values print hundreds of digits; size the text first.
  int n = std::snprintf(nullptr, 0, form, finite(position), finite(length));
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), form, finite(position), finite(length));
  out.resize(size_t(n));
  return out;
}

std::string openFileFromArgsScript(int64_t id, std::string_view path) {
  return "window.openFileFromArgs(" + std::to_string(id) + ", " + jsonString(path) + ")";
}

}  // namespace ostrel
