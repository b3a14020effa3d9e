#pragma once
// The page-side half of the bound functions, and the script that answers
// them. Pure text work, no web engine, so it can be tested on its own.
//
// Page -> host: each bound name is a global that returns a promise and posts
// {key, id, name, args} to the engine's message channel, where `args` is the
// JSON text of the argument array and `key` is the run's key that only the
// injected script knows (frames and documents other than the app's own page
// never get it).
// Host -> page: the answer is evaluated as a call of the settle function with
// the id, a success flag and the result's JSON *as a string literal*; the
// page parses it with JSON.parse, so a result can never become code.

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Global that the host calls to settle a pending call.
inline constexpr const char* kSettleFunction = "__ostrelSettle";

// The script injected at document start into the top frame: defines the
// settle function and one promise-returning global per name. Names that are
// not JavaScript identifiers (see isBindableName) are left out.
std::string glueScript(std::string_view key, const std::vector<std::string>& names);

// The script that defines window.__ostrelStart as the value of `json`
// (parsed from a string literal, so data never becomes code).
std::string startScript(std::string_view json);

// The script that settles call `idJson` with `json` (resolve when ok, else
// reject). `idJson` is the id as the glue sent it (a number).
std::string settleScript(std::string_view idJson, bool ok, std::string_view json);

// True for names usable as a global: [A-Za-z_$][A-Za-z0-9_$]*.
bool isBindableName(std::string_view name);

}  // namespace ostrel
