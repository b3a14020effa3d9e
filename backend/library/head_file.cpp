#include "backend/library/head_file.h"

#include <sys/stat.h>

#include <simdjson.h>

#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"
#include "backend/util/atomic_file.h"
#include "backend/util/paths.h"

namespace ostrel {

namespace {

// 2: texts in collation order (1 picked them by lower-cased bytes).
constexpr int64_t kFormat = 2;

struct FileStamp {
  int64_t size = 0;
  int64_t mtimeNs = 0;
  int64_t inode = 0;
};

std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<int64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<int64_t>(st.st_ino)};
}

std::string headerFor(const FileStamp& stamp, const HeadOrder& order) {
  std::string out;
  JsonWriter(out, false)
      .beginObject()
      .member("format", kFormat)
      .member("size", stamp.size)
      .member("mtimeNs", stamp.mtimeNs)
      .member("inode", stamp.inode)
      .member("field", order.field)
      .member("dir", order.dir)
      .member("count", static_cast<int64_t>(order.count))
      .endObject();
  return out;
}

// The answer must be what the page can take: an object with a count and a
// list, or the page would show an empty library.
bool wellFormedAnswer(std::string_view answer) {
  simdjson::dom::parser parser;
  simdjson::padded_string padded(answer);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root)) return false;
  int64_t total = 0;
  simdjson::dom::array entries;
  return !root["total"].get(total) && total >= 0 && !root["entries"].get(entries);
}

}  // namespace

std::string encodeLibraryHead(const Library::Head& head) {
  std::string out;
  JsonWriter w(out, false);
  w.beginObject().member("total", head.total).key("entries").beginArray();
  for (const MediaFile& m : head.entries) writeMediaFile(w, m);
  w.endArray().endObject();
  return out;
}

std::string libraryHeadPath() { return joinPath(dataFolder(), "library-head.json"); }

std::string writeHeadFile(const std::string& headFile, const std::string& libraryFile,
                          const HeadOrder& order, const std::string& answer) {
  const auto stamp = stampOf(libraryFile);
  if (!stamp) return "the library file is not there";
  return writeFileAtomic(headFile, headerFor(*stamp, order) + "\n" + answer);
}

std::optional<std::string> readHeadFile(const std::string& headFile,
                                        const std::string& libraryFile, const HeadOrder& order) {
  const auto stamp = stampOf(libraryFile);
  std::string text;
  if (!stamp || !readWholeFile(headFile, text)) return std::nullopt;
  const size_t newline = text.find('\n');
  if (newline == std::string::npos || text.compare(0, newline, headerFor(*stamp, order)) != 0)
    return std::nullopt;
  std::string answer = text.substr(newline + 1);
  if (!wellFormedAnswer(answer)) return std::nullopt;
  return answer;
}

}  // namespace ostrel
