// The whole library for the page, as the body of one HTTP answer: every
// entry in store order in the row form, {"fields": [key, ...], "rows":
// [[value, ...], ...]}, which holds the values of the getLibrary binding's
// answer in about half the bytes (no key repeated per entry, no field the
// page does not read). Encoded a few hundred entries at a time as the
// connection takes them. No copy of the whole store and no whole answer is
// ever held in memory; the store's lock is taken per piece, so changes made
// meanwhile wait at most for one piece. Entries removed while the answer
// goes out are left out; entries added meanwhile reach the page as library
// deltas.
#pragma once

#include <microhttpd.h>

namespace ostrel {

class Library;

// A response (status and headers still to add) that streams `library`.
// `library` must outlive the response. Null when out of memory.
MHD_Response* libraryFeedResponse(Library& library);

}  // namespace ostrel
