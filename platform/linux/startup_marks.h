#pragma once
// Start-up marks for benchmarks. When the environment variable
// OSTREL_STARTUP_MARKS is set (to anything but "" or "0"), the page may post
// a mark name (for example "first-cards", once the first screen of the
// library is painted) and the host prints
//
//   ostrel-mark <name> <CLOCK_MONOTONIC milliseconds>
//
// on standard error, so a script that noted the clock when it started the
// program can tell how long each stage took without taking screenshots.
// A mark may carry one measurement the page took itself ("search-key 12.5",
// milliseconds): it is printed after the clock,
//
//   ostrel-mark <name> <CLOCK_MONOTONIC milliseconds> <value>
//
// Without the variable nothing is registered and the page's posts go nowhere.
//
// The host's own side: answerMarks() gives what prints, for each call the
// page made, how long the host took from taking it to sending its answer,
//
//   ostrel-mark answer-<call name> <CLOCK_MONOTONIC milliseconds> <milliseconds>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/webhost.h"

namespace ostrel {

// `host` must be the WebKit host. Called on the window thread before the
// page loads.
void installStartupMarks(WebHost& host);

// The printer of answer times when marks are wanted, else an empty function.
std::function<void(const std::string& name, double ms)> answerMarks();

// The line printed for a posted message at clock `ms`, or nothing when the
// message is not a mark: a name of letters, digits, '-' and '_' (at most 64),
// then optionally one space and a plain decimal number (digits, at most one
// point, no sign or exponent, at most 12 characters).
std::optional<std::string> markLine(std::string_view message, double ms);

}  // namespace ostrel
