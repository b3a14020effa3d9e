#pragma once
// One GET request with a deadline shared by the caller's other requests.
//
// The client sends the update check's User-Agent and Accept headers, takes
// proxies from the environment (libcurl's usual variables), verifies TLS
// certificates and host names, follows at most a few redirects and never
// from HTTPS down to plain HTTP. No time limit of its own: the deadline is
// the only one.
//
// Safe to call from any thread; each call uses its own handle.

#include <chrono>
#include <cstddef>
#include <string>

namespace ostrel {

using Deadline = std::chrono::steady_clock::time_point;

inline constexpr size_t kMaxBodyBytes = 2 * 1024 * 1024;
inline constexpr long kMaxRedirects = 5;

struct HttpBody {
  std::string body;   // at most kMaxBodyBytes; the rest is cut off
  std::string error;  // empty on success
};

// Status 200 gives the body; any other status gives "GET <url>: HTTP <code>";
// a transport failure or the passed deadline gives "GET <url>: <reason>".
HttpBody httpGetBody(Deadline deadline, const std::string& url);

}  // namespace ostrel
