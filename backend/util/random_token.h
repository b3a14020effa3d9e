#pragma once
// Unguessable tokens from the kernel's random source (the media server's
// token, the page bridge's per-run key).

#include <string>

namespace ostrel {

// 32 lower-case hex characters (128 bits) from getrandom(); empty when the
// random source cannot be read.
std::string randomToken();

}  // namespace ostrel
