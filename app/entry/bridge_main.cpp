// ostrel-bridge: the player's whole start-up with the page replaced by JSON
// lines on standard input and output (protocol in README.md). Tests drive
// every binding through it; Playwright connects the real page to it.

#include <cstdio>
#include <cstdlib>

#include "app/instance/single_instance.h"
#include "app/startup_host.h"
#include "platform/stdio/stdio_host.h"

int main(int argc, char** argv) {
  // A second start hands its files to the running player and ends.
  if (ostrel::handOffToFirstInstance(argc, argv)) return 0;
  // Lines go out as soon as they are written, and only whole lines.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  static ostrel::StdioChannel channel(stdin, stdout);
  static ostrel::StdioHost host(channel);
  static ostrel::StdioWindow window(channel);
  static ostrel::StdioDialogs dialogs(channel);
  static ostrel::StdioShell shell(channel);
  window.onClosed = [] { host.terminate(); };
  int status = ostrel::runApplication({host, window, dialogs, shell}, argc, argv);
  std::fflush(stdout);
  // Background tasks may still be running; end without unwinding under them.
  std::_Exit(status);
}
