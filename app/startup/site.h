#pragma once
// The maker's web site; its host name is a setting of the build.
#include <string>

#ifndef OSTREL_SITE_HOST
#define OSTREL_SITE_HOST "ostrel.app"
#endif

namespace ostrel {

// Scheme and host of the site, without a final "/".
inline std::string siteBaseUrl() { return std::string("https://") + OSTREL_SITE_HOST; }

// The program's page on a site, and the site's catalogue of programs.
inline std::string storePageUrl(const std::string& base = siteBaseUrl()) {
  return base + "/app?id=ostrel-media-player";
}
inline std::string catalogueUrl(const std::string& base = siteBaseUrl()) {
  return base + "/api/content";
}

}  // namespace ostrel
