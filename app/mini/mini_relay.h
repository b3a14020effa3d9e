#pragma once
// What the mini player's actions become in the main page: scripts that call
// the page's own playback functions, with numbers in their shortest form.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// The shortest decimal text that reads back as `value`, in the "%g" manner:
// plain digits (0.5, 83.25, 0, 100000) unless the decimal exponent is below
// -4 or 6 and above, then exponent form with at least two exponent digits
// (1e-05, 1.234567e+06). Not-finite values give their JavaScript names.
std::string shortestNumberText(double value);

// "toggle" -> togglePlay(), "mute" -> toggleMute(), "seek" -> seek(<n>),
// "volume" -> setVolume(<n>); any other action has no script.
std::optional<std::string> miniActionScript(std::string_view action, double number);

// Evaluated in the main page when the mini window is closed from its own
// close button.
inline constexpr const char* kMiniClosedScript = "if(window.onMiniClosed)window.onMiniClosed()";

}  // namespace ostrel
