// The per-request part of the media server: the routes /file and /library
// and the answer for every other path. Used only by media_server.cpp; called by the HTTP
// daemon on its worker threads, any number at once. Shares nothing writable.
#pragma once

#include <microhttpd.h>

#include <string>

#include "app/server/media_truncation_watch.h"

namespace ostrel {

class Library;

// What a request is checked against; fixed before the daemon starts.
struct MediaRoute {
  std::string token;      // the run's token
  std::string hostByIp;   // "127.0.0.1:<port>"
  std::string hostByName; // "localhost:<port>"
  TruncationWatch* watch = nullptr;  // told about every file answer queued
  Library* library = nullptr;        // what /library sends; none: that route answers 404
  std::string thumbsFolder;          // thumbnails /file may answer for
  bool anyFile = false;              // /file answers for any regular file
};

// The handler of the route /file: answers the request on `connection` with
// the file named by its query (or with an error answer). Returns what the
// daemon's access handler must return.
MHD_Result serveMediaFile(const MediaRoute& route, MHD_Connection* connection,
                          const char* method);

// The handler of the route /library: the whole library as JSON (see
// library_feed.h), under the same host and token checks as /file.
MHD_Result serveLibraryFeed(const MediaRoute& route, MHD_Connection* connection,
                            const char* method);

// Status 404 with the body "404 page not found", for any other path.
MHD_Result servePageNotFound(MHD_Connection* connection);
// Status 405 (with Allow), for a method other than GET, HEAD and OPTIONS.
MHD_Result serveMethodNotAllowed(MHD_Connection* connection);
// Status 400, for a request the server will not guess about (two Host headers).
MHD_Result serveBadRequest(MHD_Connection* connection);
// How many Host headers the request has.
int hostHeaderCount(MHD_Connection* connection);

}  // namespace ostrel
