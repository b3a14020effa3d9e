#include "app/server/media_server.h"

#include "backend/util/random_token.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/server/media_header_deadline.h"
#include "app/server/media_serve.h"

namespace ostrel {

// How long a new connection may take to send its first request's header.
constexpr std::chrono::seconds kFirstHeaderTime{10};

class MediaDaemon {
 public:
  explicit MediaDaemon(unsigned idleSeconds)
      : deadline(kFirstHeaderTime, std::chrono::seconds(std::max(idleSeconds, 10u))) {}
  TruncationWatch watch;    // outlives the daemon (stopped first)
  HeaderDeadline deadline;  // the same
  MediaRoute route;
  MHD_Daemon* mhd = nullptr;
};

void MediaDaemonStop::operator()(MediaDaemon* daemon) const {
  if (daemon == nullptr) return;
  if (daemon->mhd != nullptr) MHD_stop_daemon(daemon->mhd);  // also closes the listener
  delete daemon;
}

namespace {

// Marks a request whose first call has been seen (see handleRequest).
char requestSeen;

// Opens a listening TCP socket on 127.0.0.1:port, or returns -1.
int listenOnLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  int on = 1;
  // Lets a restarted player take its old port while closed connections linger.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1024) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The daemon calls this at least twice per request: first when the headers
// are in, then once per piece of request body, then once more with no body
// left. The answer is queued on a later call, never the first: libmicrohttpd
// closes the connection after an answer queued on the first call, and the
// page's media elements live on kept-alive connections.
MHD_Result handleRequest(void* cls, MHD_Connection* connection, const char* url,
                         const char* method, const char* /*version*/,
                         const char* /*uploadData*/, size_t* uploadDataSize, void** requestState) {
  auto* daemon = static_cast<MediaDaemon*>(cls);
  if (*requestState == nullptr) {
    *requestState = &requestSeen;
    daemon->deadline.headerIn(connection);
    return MHD_YES;
  }
  if (*uploadDataSize != 0) {  // a body is never used: drop it
    *uploadDataSize = 0;
    return MHD_YES;
  }
  // Nothing here changes anything: other methods are refused on every path.
  if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0 &&
      std::strcmp(method, "OPTIONS") != 0)
    return serveMethodNotAllowed(connection);
  if (hostHeaderCount(connection) > 1) return serveBadRequest(connection);
  if (std::strcmp(url, "/file") == 0) return serveMediaFile(daemon->route, connection, method);
  if (std::strcmp(url, "/library") == 0) return serveLibraryFeed(daemon->route, connection, method);
  return servePageNotFound(connection);
}

// Called once per request the handler saw, before the connection is closed.
void requestFinished(void* cls, MHD_Connection* connection, void** /*requestState*/,
                     MHD_RequestTerminationCode /*why*/) {
  auto* daemon = static_cast<MediaDaemon*>(cls);
  daemon->watch.remove(connection);
  daemon->deadline.answered(connection);
}

// Every connection is under a deadline for its header from its opening on.
void connectionChanged(void* cls, MHD_Connection* connection, void** /*socketContext*/,
                       MHD_ConnectionNotificationCode code) {
  auto* daemon = static_cast<MediaDaemon*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
    daemon->deadline.closed(connection);
    return;
  }
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  if (info != nullptr) daemon->deadline.opened(connection, info->connect_fd);
}

// Query values and the path are decoded by the standard query rules
// ("+" is a space), and a decoded NUL byte is kept so it can be refused.
size_t unescapeQuery(void* /*cls*/, MHD_Connection* /*connection*/, char* text) {
  size_t size = decodeQueryComponentInPlace(text, std::strlen(text));
  text[size] = '\0';
  return size;
}

unsigned workerCount(const MediaServerConfig& config) {
  if (config.threads != 0) return config.threads;
  return std::max(2u, std::thread::hardware_concurrency());
}

MHD_Daemon* startDaemon(int listenFd, MediaDaemon* daemon, const MediaServerConfig& config) {
  // A pool of epoll workers, each carrying many connections: idle kept-alive
  // connections cost nothing, a slow client never holds a worker, and a busy
  // worker answers many requests per wake-up. Measured against nginx with
  // both given the cores to themselves, a thread per connection pays a
  // context switch per request and serves small ranges at 0.73x nginx, this
  // pool at 0.86-0.97x (threads per connection only win on a machine crowded
  // with other work, where more threads means a larger share of the cores).
  // One worker per core, as nginx does; more workers answer fewer requests
  // per wake-up. "Turbo" reads the next request of a kept-alive connection
  // before asking epoll, which saves a system call per request.
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_TURBO;
  return MHD_start_daemon(
      flags, 0, nullptr, nullptr, handleRequest, daemon,
      MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(listenFd),
      MHD_OPTION_THREAD_POOL_SIZE, workerCount(config),
      MHD_OPTION_CONNECTION_LIMIT, config.maxConnections,
      MHD_OPTION_CONNECTION_TIMEOUT, config.idleTimeoutSeconds,
      MHD_OPTION_UNESCAPE_CALLBACK, unescapeQuery, nullptr,
      MHD_OPTION_NOTIFY_COMPLETED, requestFinished, daemon,
      MHD_OPTION_NOTIFY_CONNECTION, connectionChanged, daemon,
      MHD_OPTION_END);
}

}  // namespace

MediaServer startMediaServer(const MediaServerConfig& config) {
  MediaServer server;
  std::string token = randomToken();
  if (token.empty()) return server;  // never serve without a token

  for (int port = config.firstPort; port <= config.lastPort; ++port) {
    int fd = listenOnLoopback(port);
    if (fd < 0) continue;
    auto daemon =
        std::unique_ptr<MediaDaemon, MediaDaemonStop>(new MediaDaemon(config.idleTimeoutSeconds));
    std::string suffix = ":" + std::to_string(port);
    daemon->route = MediaRoute{token,          "127.0.0.1" + suffix, "localhost" + suffix,
                               &daemon->watch, config.library,       config.thumbsFolder,
                               config.anyFile};
    daemon->mhd = startDaemon(fd, daemon.get(), config);
    // A daemon that failed to start may or may not have closed the socket
    // already; leaving it open is harmless, closing it twice is not.
    if (daemon->mhd == nullptr) continue;
    server.port = port;
    server.token = std::move(token);
    server.daemon = std::move(daemon);
    return server;
  }
  return server;
}

}  // namespace ostrel
