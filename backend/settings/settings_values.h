#pragma once
// The values each settings field may hold, in one table: a file edited by
// hand, written by an older or newer page, or damaged in a way that still
// parses must not hand the page a 100 MB theme name or a volume of 40. A
// field that later joins the record joins the table.

#include <span>
#include <string_view>

#include "backend/settings/settings.h"

namespace ostrel {

// Puts the field named `key` (any letter case) back to its default when its
// value in `s` is out of bounds; true when it did. A key without limits, or
// unknown, is left alone.
bool resetIfOutOfBounds(std::string_view key, Settings& s);

// The texts a field of fixed choices accepts ("theme", "language",
// "eqPreset", ...); empty for any other field.
std::span<const std::string_view> settingsChoices(std::string_view key);

}  // namespace ostrel
