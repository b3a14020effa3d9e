#pragma once
// The one order in which the library's texts are sorted, here and in the
// page (which uses Intl.Collator('und', {numeric: true}) with the same
// steps), so that the first screen the host picks is the one the page draws:
//
//   1. the root locale's collation, digits compared as numbers
//      ("Track 2" before "Track 10"), letters by their base
//      ("Élodie" beside "Elodie", long before "Zebra");
//   2. for artists and albums, a leading "the" and the spaces after it do
//      not count ("The Beatles" sorts as "Beatles"), case ignored, unless
//      nothing else follows;
//   3. texts equal by base are told apart by accents, then by case (lower
//      first), the root collation's own tie-breaks;
//   4. what is still equal stays in library order (the caller's part).
//
// A sort key holds steps 1-3 in one byte string: keys compared as bytes
// (std::string's operator<) give that order, so a sort computes one key per
// entry instead of collating in every comparison. Thread-safe.

#include <string>
#include <string_view>

namespace ostrel {

enum class CollatedField { Title, Artist, Album };

// The field a sort setting names ("title", "artist", "album"); false for
// fields that are not texts collated here.
bool collatedFieldOf(std::string_view name, CollatedField& field);

// `text` without a leading "the " for artists and albums (step 2).
std::string_view collationText(std::string_view text, CollatedField field);

// The sort key of `text` (UTF-8; invalid bytes count as U+FFFD).
std::string collationKey(std::string_view text, CollatedField field);

// <0, 0 or >0 as `a` sorts before, with or after `b` (steps 1-3).
int compareCollated(std::string_view a, std::string_view b, CollatedField field);

}  // namespace ostrel
