#include "app/startup/page_start.h"

#include "app/server/media_server.h"
#include "app/server/media_url.h"
#include "backend/json/json_writer.h"

namespace ostrel {

std::string pageStartJson(const std::string& settingsJson, const MediaServer& media) {
  const MediaUrlParts url = mediaUrlParts(media.port, media.token);
  return "{\"settings\":" + (settingsJson.empty() ? std::string("null") : settingsJson) +
         ",\"mediaUrl\":{\"before\":" + jsonString(url.before) +
         ",\"after\":" + jsonString(url.after) +
         "},\"libraryUrl\":" + jsonString(libraryUrlFor(media.port, media.token)) + "}";
}

}  // namespace ostrel
