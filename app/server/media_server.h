// The local media server: hands any local file to the page's media and image
// elements over HTTP on the IPv4 loopback interface, with byte ranges so that
// the elements can seek.
//
// Two routes, GET, HEAD and OPTIONS (any other method is 405 on every path):
// /file?path=<path>&t=<token> for the library's files, and /library?t=<token>
// for the whole library as JSON (so the page takes the library without it
// passing through a script). A request with two Host headers is 400, and a
// connection that has not sent a whole header within 10 s is closed.
// Every answer of the route carries the two CORS headers the page needs (it is
// a file:// document whose audio graph and canvas read the media); a request
// must name the server by "127.0.0.1:<port>" or "localhost:<port>" in its Host
// header (so a DNS-rebound web page cannot reach it) and carry the run's token
// (without it the answer is the same 404 "not found" as for a missing file).
// Bodies go out straight from the open file with sendfile(); nothing is ever
// read whole into memory. See README.md, "Media server".
//
// Usage at start-up (window thread, before the window exists):
//   static MediaServer server = startMediaServer();
//   server.port                 -> getMediaPort (0 when none could be opened)
//   server.token                -> getMediaToken
//   server.urlFor(path)         -> getFileUrl
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/server/media_url.h"

namespace ostrel {

class Library;

struct MediaServerConfig {
  int firstPort = 19700;  // ports tried in ascending order, both ends included
  int lastPort = 19799;
  unsigned threads = 0;              // worker threads; 0: one per core, at least 2
  unsigned maxConnections = 1000;     // open connections at once
  unsigned idleTimeoutSeconds = 60;  // a connection without progress this long is closed
  Library* library = nullptr;        // served at /library; must outlive the server
  // What /file answers for: the paths of the library's entries, the
  // thumbnails in `thumbsFolder`, and subtitle and lyrics files (.srt, .lrc)
  // beside an entry with its name; anything else is the same 404 as a
  // missing file. Without a library nothing is served, unless `anyFile`
  // (the server's own tests and benchmark serve scratch files).
  std::string thumbsFolder;
  bool anyFile = false;
};

// The running HTTP daemon; opaque outside media_server.cpp.
class MediaDaemon;
struct MediaDaemonStop {
  void operator()(MediaDaemon* daemon) const;  // stops the daemon and frees it
};

struct MediaServer {
  int port = 0;       // the media port; 0 when no port in the range could be opened
  std::string token;  // the run's token; empty when the server is not running
  std::unique_ptr<MediaDaemon, MediaDaemonStop> daemon;  // stops serving when destroyed

  bool running() const { return port != 0; }
  // The media URL of `path` (the form the page fetches). With no server it
  // points at port 0 and fails to load, as the page expects.
  std::string urlFor(std::string_view path) const { return mediaUrlFor(port, token, path); }
};

// Opens the first free port of the range on 127.0.0.1, starts serving on
// background threads and returns the port and token. Failures are silent:
// when no port opens (or no token can be made) the result has port 0 and no
// server runs. Call once, from any thread; the result must outlive every use
// of its URLs (the host keeps it for the whole run).
MediaServer startMediaServer(const MediaServerConfig& config = {});

}  // namespace ostrel
