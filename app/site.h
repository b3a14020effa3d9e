#pragma once
// The maker's web site; its host name is a setting of the build.
#include <string>

#ifndef OSTREL_SITE_HOST
#define OSTREL_SITE_HOST "ostrel.app"
#endif

namespace ostrel {

inline std::string storePageUrl() {
  return std::string("https://") + OSTREL_SITE_HOST + "/app?id=ostrel-media-player";
}

}  // namespace ostrel
