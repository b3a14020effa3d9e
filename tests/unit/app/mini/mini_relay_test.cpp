#include "app/mini/mini_relay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ostrel {
namespace {

TEST(MiniRelay, ShortestNumberText) {
  struct Row { double value; const char* want; };
  const Row rows[] = {
      {0, "0"},
      {-0.0, "-0"},
      {0.5, "0.5"},
      {83.25, "83.25"},
      {1, "1"},
      {245, "245"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {123.456789, "123.456789"},
      {100000, "100000"},
      {999999, "999999"},
      {1000000, "1e+06"},
      {1234567, "1.234567e+06"},
      {1e21, "1e+21"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {0.000012345, "1.2345e-05"},
      {-3.5, "-3.5"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::nan(""), "NaN"},
  };
  for (const Row& r : rows) EXPECT_EQ(shortestNumberText(r.value), r.want) << r.want;
  // Every text reads back as the same value.
  for (const Row& r : rows)
    if (std::isfinite(r.value)) EXPECT_EQ(std::strtod(shortestNumberText(r.value).c_str(), nullptr), r.value);
}

TEST(MiniRelay, ActionScripts) {
  struct Row { const char* action; double number; const char* want; };
  const Row rows[] = {
      {"toggle", 0, "togglePlay()"},
      {"toggle", 7, "togglePlay()"},
      {"mute", 0, "toggleMute()"},
      {"prev", 0, "prev()"},
      {"next", 3, "next()"},
      {"seek", 83.25, "seek(83.25)"},
      {"seek", 0, "seek(0)"},
      {"volume", 0.5, "setVolume(0.5)"},
      {"volume", 1, "setVolume(1)"},
  };
  for (const Row& r : rows) EXPECT_EQ(miniActionScript(r.action, r.number), r.want) << r.action;
  for (const char* other : {"", "Toggle", "seek ", "close", "togglePlay()", "eval"})
    EXPECT_EQ(miniActionScript(other, 1), std::nullopt) << other;
}

}  // namespace
}  // namespace ostrel
