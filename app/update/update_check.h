#pragma once
// Whether the maker's site lists a newer version of the player.
//
// The published version is read from the program's page on the site (a
// span whose class holds "version"); when the page gives none, from the
// site's JSON catalogue. Both requests share one deadline of 12 seconds, so
// a check answers within about that whatever the network does.
//
// The site is a parameter so that tests can point the check at a server of
// their own; the player always uses the build's site (siteBaseUrl()).
// Every function is safe to call from any thread; nothing is shared.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/startup/site.h"
#include "app/update/http_get.h"

namespace ostrel {

inline constexpr const char* kAppVersion = "1.1";
inline constexpr const char* kAppId = "ostrel-media-player";
inline constexpr std::chrono::seconds kUpdateDeadline{12};

struct UpdateInfo {
  bool UpdateNeeded = false;
  std::string CurrentVersion;
  std::string LatestVersion;
  std::string URL;
  std::string Error;  // left out of the JSON when empty
};

struct VersionResult {
  std::string version;
  std::string error;  // empty on success
};

// The program's own version text.
inline std::string getAppVersion() { return kAppVersion; }

// A fresh check against the site at `base` ("https://host").
UpdateInfo checkForUpdate(const std::string& base = siteBaseUrl(),
                          std::chrono::milliseconds deadline = kUpdateDeadline);
// The same as the JSON text handed to the page.
std::string checkForUpdateJSON(const std::string& base = siteBaseUrl());
std::string updateInfoJson(const UpdateInfo& info);

// The page first, then the catalogue, under one deadline.
VersionResult fetchSiteVersion(const std::string& base, std::chrono::milliseconds deadline);
// The version in the store page's text; empty when there is none.
std::string versionFromPage(std::string_view html);
// The version the catalogue lists for this program, or why there is none.
VersionResult versionFromAPI(Deadline deadline, const std::string& base);
// The same, from the catalogue's text.
VersionResult versionFromCatalogue(std::string_view json);

// 1 when a is greater, -1 when smaller, 0 when equal, piece by piece at ".".
int compareVersions(std::string_view a, std::string_view b);

}  // namespace ostrel
