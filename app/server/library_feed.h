// The whole library for the page, as the body of one HTTP answer: a JSON
// array of every entry in store order, in the same form as the getLibrary
// binding's answer, encoded a few hundred entries at a time as the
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
