#pragma once
// Standard base64 (RFC 4648 alphabet, "=" padding), for data URLs.

#include <string>
#include <string_view>

namespace ostrel {

std::string base64Encode(std::string_view bytes);

}  // namespace ostrel
