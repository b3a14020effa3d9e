#pragma once
// The library view's first screen, kept beside library.json at the end of a
// session, so that the next start can draw it while the whole library is
// still loading: the first cards then come as fast for 100,000 entries as for
// 200.
//
// The file holds the answer of Library::GetLibraryHead as the page receives
// it, under a header naming the order it was picked in and the library file
// it was picked from (size, modification time and inode). It is used only
// while library.json is still exactly that file and for the same order and
// count; anything else (another order, a library saved since, a damaged
// file) falls back to the store.

#include <cstddef>
#include <optional>
#include <string>

#include "backend/library/library.h"

namespace ostrel {

// How many entries the page asks for (HEAD_COUNT in ui/index/src/library-load.js).
constexpr size_t kFirstScreenEntries = 150;

struct HeadOrder {
  std::string field;
  std::string dir;
  size_t count = 0;
};

// The page's answer: {"total": n, "entries": [...]}.
std::string encodeLibraryHead(const Library::Head& head);

// <data folder>/library-head.json
std::string libraryHeadPath();

// Writes `answer` (encodeLibraryHead's) for `order` as picked from
// `libraryFile`, atomically. Returns an empty text on success, else the error.
std::string writeHeadFile(const std::string& headFile, const std::string& libraryFile,
                          const HeadOrder& order, const std::string& answer);

// The kept answer when `headFile` was written for `order` beside the very
// `libraryFile` there is now; nothing otherwise.
std::optional<std::string> readHeadFile(const std::string& headFile,
                                        const std::string& libraryFile, const HeadOrder& order);

}  // namespace ostrel
