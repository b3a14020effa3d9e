#include "app/server/media_serve.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "backend/util/media_kinds.h"
#include "app/server/media_url.h"
#include "app/server/range_parse.h"
#include "app/server/library_feed.h"
#include "backend/library/library.h"

namespace ostrel {
namespace {

// The error bodies: message plus one line feed, served as plain text.
constexpr std::string_view kMissingPath = "missing path\n";
constexpr std::string_view kNotFound = "not found\n";
constexpr std::string_view kOpenFailed = "open failed\n";
constexpr std::string_view kInvalidRange = "invalid range\n";
constexpr std::string_view kPageNotFound = "404 page not found\n";
constexpr std::string_view kForbiddenHost = "forbidden\n";
constexpr std::string_view kMethodNotAllowed = "method not allowed\n";
constexpr std::string_view kBadRequest = "bad request\n";

// The query values the route reads: the first "path" and the first token.
struct QueryValues {
  std::string_view path;
  std::string_view token;
  bool havePath = false;
  bool haveToken = false;
};

MHD_Result collectQueryValue(void* cls, MHD_ValueKind, const char* key, size_t keySize,
                             const char* value, size_t valueSize) {
  auto* query = static_cast<QueryValues*>(cls);
  std::string_view name(key, keySize);
  std::string_view text = value ? std::string_view(value, valueSize) : std::string_view{};
  if (name == "path" && !query->havePath) {
    query->path = text;
    query->havePath = true;
  } else if (name == kMediaTokenKey && !query->haveToken) {
    query->token = text;
    query->haveToken = true;
  }
  return MHD_YES;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Only a request that names this server by its loopback address or by
// "localhost" is served: a page whose own host name was rebound to 127.0.0.1
// sends its own name here.
bool hostIsOurs(const MediaRoute& route, MHD_Connection* connection) {
  const char* host = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                 MHD_HTTP_HEADER_HOST);
  if (host == nullptr) return false;
  std::string_view name(host);
  return name == route.hostByIp || equalsIgnoringAsciiCase(name, route.hostByName);
}

void addCorsHeaders(MHD_Response* response) {
  MHD_add_response_header(response, "Access-Control-Allow-Origin", "*");
  MHD_add_response_header(response, "Access-Control-Expose-Headers",
                          "Content-Range, Content-Length, Accept-Ranges");
}

void addCacheHeaders(MHD_Response* response) {
  MHD_add_response_header(response, MHD_HTTP_HEADER_ACCEPT_RANGES, "bytes");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "public, max-age=86400");
}

MHD_Result queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
  if (response == nullptr) return MHD_NO;  // out of memory: drop the connection
  MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

// The plain-text error answer. `withCors` puts the two CORS headers on it
// (every answer of the route has them), `withCache` the range/cache headers.
MHD_Response* errorResponse(std::string_view body, bool withCors, bool withCache = false) {
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_PERSISTENT);
  if (response == nullptr) return nullptr;
  if (withCors) addCorsHeaders(response);
  if (withCache) addCacheHeaders(response);
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=utf-8");
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  return response;
}

MHD_Result answerError(MHD_Connection* connection, unsigned status, std::string_view body) {
  return queue(connection, status, errorResponse(body, true));
}

MHD_Result answerOptions(MHD_Connection* connection) {
  MHD_Response* response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  if (response == nullptr) return MHD_NO;
  addCorsHeaders(response);
  MHD_add_response_header(response, "Access-Control-Allow-Methods", "GET, OPTIONS");
  MHD_add_response_header(response, "Access-Control-Allow-Headers", "Range");
  return queue(connection, MHD_HTTP_OK, response);
}

// Opens `path` for serving. Only regular files are served: a folder, a FIFO,
// a device or a socket answers "not found" like a missing file, and the file
// is opened without blocking so that a FIFO swapped in after the check cannot
// stall a worker. On success returns the descriptor and its size.
enum class OpenOutcome { Opened, NotFound, OpenFailed };

OpenOutcome openRegularFile(const std::string& path, int& fd, std::int64_t& size) {
  struct stat before {};
  if (stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return OpenOutcome::NotFound;
  fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenOutcome::OpenFailed;
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    close(fd);
    fd = -1;
    return OpenOutcome::NotFound;
  }
  // The size of the file actually opened (the same one, unless it was
  // replaced in between, and then this is the right one).
  size = opened.st_size;
  return OpenOutcome::Opened;
}

// Queues a file answer and has the watch look after it until the daemon
// reports the request finished.
MHD_Result queueFileAnswer(const MediaRoute& route, MHD_Connection* connection, unsigned status,
                           MHD_Response* response, int fd, std::int64_t end) {
  MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  if (result == MHD_YES && fd >= 0 && route.watch != nullptr) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info != nullptr) route.watch->add(connection, info->connect_fd, fd, end);
  }
  return result;
}

MHD_Result answerFile(const MediaRoute& route, MHD_Connection* connection,
                      const std::string& path) {
  int fd = -1;
  std::int64_t size = 0;
  switch (openRegularFile(path, fd, size)) {
    case OpenOutcome::NotFound: return answerError(connection, MHD_HTTP_NOT_FOUND, kNotFound);
    case OpenOutcome::OpenFailed: return answerError(connection, MHD_HTTP_NOT_FOUND, kOpenFailed);
    case OpenOutcome::Opened: break;
  }

  const char* rangeHeader =
      MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_RANGE);
  ByteRange range = parseByteRange(rangeHeader ? rangeHeader : "", size);

  if (range.kind == ByteRange::Kind::Unsatisfiable) {
    close(fd);
    MHD_Response* response = errorResponse(kInvalidRange, true, true);
    if (response != nullptr) {
      char unsatisfied[48];
      std::snprintf(unsatisfied, sizeof unsatisfied, "bytes */%lld",
                    static_cast<long long>(size));
      MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, unsatisfied);
    }
    return queue(connection, MHD_HTTP_RANGE_NOT_SATISFIABLE, response);
  }

  bool partial = range.kind == ByteRange::Kind::Span;
  std::int64_t offset = partial ? range.first : 0;
  std::int64_t length = partial ? range.last - range.first + 1 : size;

  // The descriptor belongs to the response from here on: the daemon sends the
  // span with sendfile() and closes the file when the response is freed,
  // whether the body went out whole or the client went away.
  MHD_Response* response = nullptr;
  if (length == 0) {
    close(fd);
    fd = -1;
    response = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
  } else {
    response = MHD_create_response_from_fd_at_offset64(static_cast<std::uint64_t>(length), fd,
                                                       static_cast<std::uint64_t>(offset));
    if (response == nullptr) close(fd);
  }
  if (response == nullptr) return MHD_NO;

  addCorsHeaders(response);
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, mediaTypeFor(path).data());
  addCacheHeaders(response);
  if (partial) {
    char contentRange[80];
    std::snprintf(contentRange, sizeof contentRange, "bytes %lld-%lld/%lld",
                  static_cast<long long>(range.first), static_cast<long long>(range.last),
                  static_cast<long long>(size));
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_RANGE, contentRange);
  }
  return queueFileAnswer(route, connection, partial ? MHD_HTTP_PARTIAL_CONTENT : MHD_HTTP_OK,
                         response, fd, offset + length);
}

// A thumbnail of ours: a plain name straight inside the thumbnails folder.
bool isThumbnail(const std::string& folder, std::string_view path) {
  if (folder.empty() || path.size() <= folder.size() + 1 || !path.starts_with(folder) ||
      path[folder.size()] != '/')
    return false;
  std::string_view name = path.substr(folder.size() + 1);
  return name.find('/') == std::string_view::npos && name.ends_with(".jpg");
}

// Subtitles and lyrics go beside their media file under its name:
// "/m/song.lrc" belongs to "/m/song.mp3" or "/m/song.FLAC". One lookup in
// the path index per media extension (in the two usual letter cases), never
// a walk over the entries.
bool isSidecar(Library& library, std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
  std::string ext(path.substr(dot));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".srt" && ext != ".lrc") return false;
  std::vector<std::string> candidates;
  candidates.reserve(2 * std::size(kMediaKinds));
  const std::string stem(path.substr(0, dot));
  for (const MediaKindRow& row : kMediaKinds) {
    std::string upper(row.extension);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    candidates.push_back(stem + std::string(row.extension));
    candidates.push_back(stem + upper);
  }
  return library.HasAnyMediaPath(candidates);
}

// Whether /file answers for `path` at all (see MediaServerConfig).
bool servable(const MediaRoute& route, const std::string& path) {
  if (route.anyFile) return true;
  if (route.library == nullptr) return false;
  if (route.library->HasAnyMediaPath({&path, 1})) return true;
  return isThumbnail(route.thumbsFolder, path) || isSidecar(*route.library, path);
}

// Shared by both routes: a request from a stranger (another host name, no
// token) is answered here and `answered` is set; an OPTIONS request gets
// the CORS answer. Otherwise the query values are in `query`.
MHD_Result admit(const MediaRoute& route, MHD_Connection* connection, const char* method,
                 QueryValues& query, bool& answered) {
  answered = true;
  if (!hostIsOurs(route, connection)) {
    return answerError(connection, MHD_HTTP_FORBIDDEN, kForbiddenHost);
  }
  if (std::strcmp(method, "OPTIONS") == 0) return answerOptions(connection);
  MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, collectQueryValue, &query);
  if (!mediaTokenMatches(route.token, query.token)) {
    // Same answer as a missing file, so a stranger learns nothing.
    return answerError(connection, MHD_HTTP_NOT_FOUND, kNotFound);
  }
  answered = false;
  return MHD_YES;
}

}  // namespace

MHD_Result serveMediaFile(const MediaRoute& route, MHD_Connection* connection,
                          const char* method) {
  QueryValues query;
  bool answered = false;
  MHD_Result refused = admit(route, connection, method, query, answered);
  if (answered) return refused;
  if (query.path.empty()) return answerError(connection, MHD_HTTP_NOT_FOUND, kMissingPath);
  // A path with a NUL byte names no file (and must not be cut short into one).
  if (query.path.find('\0') != std::string_view::npos) {
    return answerError(connection, MHD_HTTP_NOT_FOUND, kNotFound);
  }
  std::string path(query.path);
  if (!servable(route, path)) return answerError(connection, MHD_HTTP_NOT_FOUND, kNotFound);
  return answerFile(route, connection, path);
}

MHD_Result serveLibraryFeed(const MediaRoute& route, MHD_Connection* connection,
                            const char* method) {
  QueryValues query;
  bool answered = false;
  MHD_Result refused = admit(route, connection, method, query, answered);
  if (answered) return refused;
  if (route.library == nullptr) return answerError(connection, MHD_HTTP_NOT_FOUND, kNotFound);
  MHD_Response* response = libraryFeedResponse(*route.library);
  if (response == nullptr) return MHD_NO;
  addCorsHeaders(response);
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
  MHD_add_response_header(response, MHD_HTTP_HEADER_CACHE_CONTROL, "no-store");
  return queue(connection, MHD_HTTP_OK, response);
}

MHD_Result servePageNotFound(MHD_Connection* connection) {
  return queue(connection, MHD_HTTP_NOT_FOUND, errorResponse(kPageNotFound, false));
}

MHD_Result serveMethodNotAllowed(MHD_Connection* connection) {
  MHD_Response* response = errorResponse(kMethodNotAllowed, false);
  if (response != nullptr) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD, OPTIONS");
  return queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, response);
}

MHD_Result serveBadRequest(MHD_Connection* connection) {
  return queue(connection, MHD_HTTP_BAD_REQUEST, errorResponse(kBadRequest, false));
}

int hostHeaderCount(MHD_Connection* connection) {
  int count = 0;
  MHD_get_connection_values_n(
      connection, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* key, size_t keySize, const char*, size_t) {
        if (equalsIgnoringAsciiCase(std::string_view(key, keySize), MHD_HTTP_HEADER_HOST))
          ++*static_cast<int*>(cls);
        return MHD_YES;
      },
      &count);
  return count;
}

}  // namespace ostrel
