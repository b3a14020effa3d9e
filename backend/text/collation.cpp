#include "backend/text/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

namespace ostrel {
namespace {

struct CollatorClose {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorClose>;

// Root collation, tertiary strength (the default: base letters, then
// accents, then case), digits as numbers. Null when ICU has no data.
CollatorPtr openRootCollator() {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr c(ucol_open("", &status));
  if (U_FAILURE(status)) return nullptr;
  ucol_setAttribute(c.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
  ucol_setStrength(c.get(), UCOL_TERTIARY);
  return U_FAILURE(status) ? nullptr : std::move(c);
}

// One collator per thread: ICU only promises that a collator is safe to
// share while nobody sets its attributes, and a clone costs little.
struct ThreadCollation {
  CollatorPtr collator = openRootCollator();
  std::vector<UChar> text;
  std::vector<uint8_t> key = std::vector<uint8_t>(256);
};

ThreadCollation& threadCollation() {
  thread_local ThreadCollation state;
  return state;
}

// `text` as UTF-16 in state.text; invalid sequences become U+FFFD.
int32_t toUtf16(std::string_view text, ThreadCollation& state) {
  if (state.text.size() < text.size() + 1) state.text.resize(text.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(state.text.data(), static_cast<int32_t>(state.text.size()), &length,
                       text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  return U_FAILURE(status) ? 0 : length;
}

bool isSpace(char c) { return c == ' '; }

bool asciiEqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool collatedFieldOf(std::string_view name, CollatedField& field) {
  if (name == "title") field = CollatedField::Title;
  else if (name == "artist") field = CollatedField::Artist;
  else if (name == "album") field = CollatedField::Album;
  else return false;
  return true;
}

std::string_view collationText(std::string_view text, CollatedField field) {
  if (field == CollatedField::Title || !asciiEqualsIgnoringCase(text, "the")) return text;
  size_t rest = 3;
  if (rest >= text.size() || !isSpace(text[rest])) return text;  // "Theatre", "The"
  while (rest < text.size() && isSpace(text[rest])) ++rest;
  return rest < text.size() ? text.substr(rest) : text;
}

std::string collationKey(std::string_view text, CollatedField field) {
  ThreadCollation& state = threadCollation();
  text = collationText(text, field);
  // Without ICU's data there is no collation at all; the bytes themselves
  // still give a stable order.
  if (!state.collator) return std::string(text);
  const int32_t length = toUtf16(text, state);
  for (;;) {
    const int32_t needed = ucol_getSortKey(state.collator.get(), state.text.data(), length,
                                           state.key.data(), static_cast<int32_t>(state.key.size()));
    if (needed <= 0) return {};
    if (static_cast<size_t>(needed) <= state.key.size())
      // The key ends in a zero byte, which adds nothing to a comparison.
      return std::string(reinterpret_cast<const char*>(state.key.data()), size_t(needed) - 1);
    state.key.resize(static_cast<size_t>(needed));
  }
}

int compareCollated(std::string_view a, std::string_view b, CollatedField field) {
  ThreadCollation& state = threadCollation();
  a = collationText(a, field);
  b = collationText(b, field);
  if (!state.collator) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      ucol_strcollUTF8(state.collator.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                       static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace ostrel
