#pragma once
// The page-side half of the bound functions, and the script texts that answer
// them. Pure text work, no web engine, so it can be tested on its own.
//
// Page -> host: each bound name is a global that returns a promise and posts
// {key, id, name, args} to the "ostrel" script-message handler, where `args`
// is the JSON text of the argument array and `key` is a random per-run key
// that only the injected script knows (frames and documents other than the
// app's own page never get it).
// Host -> page: the answer is evaluated as a call of the settle function with
// the id, a success flag and the result's JSON *as a string literal*; the
// page parses it with JSON.parse, so a result can never become code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::gtkhost {

// Name of the script-message handler the glue posts to.
inline constexpr const char* kMessageHandler = "ostrel";
// Global that the host calls to settle a pending call.
inline constexpr const char* kSettleFunction = "__ostrelSettle";

// A JavaScript string literal (double-quoted) holding `text` exactly:
// quote, back-slash, every control character, U+2028/U+2029 and "<" are
// escaped, so the literal is safe in any script position.
std::string jsStringLiteral(std::string_view text);

// The user script injected at document start into the top frame: defines the
// settle function and one promise-returning global per name. Names must be
// JavaScript identifiers (see isBindableName).
std::string glueScript(std::string_view key, const std::vector<std::string>& names);

// The script that settles call `id` with `json` (resolve when ok, else reject).
std::string settleScript(int64_t id, bool ok, std::string_view json);

// A JSON string value (with quotes) for a rejection text.
std::string jsonString(std::string_view text);

// True for names usable as a global: [A-Za-z_$][A-Za-z0-9_$]*.
bool isBindableName(std::string_view name);

// 32 hex characters from the system's random source; empty if unavailable.
std::string randomKey();

}  // namespace ostrel::gtkhost
