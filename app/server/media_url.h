// The media URL: the one form in which the rest of the system names a file to
// the page, and the per-run token every such URL carries.
//
//   http://127.0.0.1:<port>/file?path=<escaped path>&t=<token>
//
// The page is handed the text before and after the escaped path once and
// puts the path between, so the form is written in this one place.
//
// The token keeps other web pages and other local users from reading the
// user's files through the server: without it a request is answered exactly
// like a missing file. It lives in memory only and changes with every run.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// Name of the query key that carries the token.
inline constexpr std::string_view kMediaTokenKey = "t";

// Escapes `text` as a URL query component: every byte other than an ASCII
// letter, digit, "-", "_", "." or "~" becomes "%" plus two upper-case hex
// digits (so a space is "%20", never "+").
std::string escapeQueryComponent(std::string_view text);

// Decodes a query component in place by the standard query rules: "%XX"
// becomes its byte, "+" a space; a "%" not followed by two hex digits stays
// as it is. Returns the decoded length (the result may hold NUL bytes).
std::size_t decodeQueryComponentInPlace(char* text, std::size_t size);

// The media URL of `path` on the server at `port` with `token`.
std::string mediaUrlFor(int port, std::string_view token, std::string_view path);
// The text of a media URL before and after the escaped path.
struct MediaUrlParts {
  std::string before;
  std::string after;
};
MediaUrlParts mediaUrlParts(int port, std::string_view token);
// Where the page fetches the whole library (see library_feed.h).
std::string libraryUrlFor(int port, std::string_view token);


// Compares a presented token with the expected one in time that does not
// depend on where they first differ. An empty `expected` matches nothing.
bool mediaTokenMatches(std::string_view expected, std::string_view presented);

}  // namespace ostrel
