// ostrel-media-serve: runs the media server alone, for the benchmark and for
// trying it by hand with curl.
//
//   ostrel-media-serve [first-port [last-port [threads]]]
//
// Prints "<port> <token>" on one line once serving (port 0 when no port could
// be opened) and serves until SIGINT or SIGTERM.
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "app/server/media_server.h"

int main(int argc, char** argv) {
  ostrel::MediaServerConfig config;
  if (argc > 1) config.firstPort = std::atoi(argv[1]);
  config.lastPort = argc > 2 ? std::atoi(argv[2]) : config.firstPort + 99;
  config.anyFile = true;  // the benchmark serves its own scratch files, not a library
  // Blocked before the server's threads start, so only sigwait() sees them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  if (argc > 3) config.threads = static_cast<unsigned>(std::atoi(argv[3]));
  ostrel::MediaServer server = ostrel::startMediaServer(config);
  std::printf("%d %s\n", server.port, server.token.c_str());
  std::fflush(stdout);
  if (!server.running()) return 1;
  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
