// ostrel-bridge: the player's whole start-up with the page replaced by JSON
// lines on standard input and output (protocol in README.md). Tests drive
// every binding through it; Playwright connects the real page to it.

#include <cstdio>

#include "app/instance/single_instance.h"
#include "app/startup/application.h"
#include "platform/stdio/stdio_host.h"

int main(int argc, char** argv) {
  // A second start hands its files to the running player and ends.
  ostrel::InstanceClaim claim = ostrel::handOffToFirstInstance(argc, argv);
  if (claim.handedOff) return 0;
  // Lines go out as soon as they are written, and only whole lines.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  ostrel::StdioChannel channel(stdin, stdout);
  ostrel::StdioHost host(channel);
  ostrel::StdioWindow window(channel);
  ostrel::StdioDialogs dialogs(channel);
  ostrel::StdioShell shell(channel);
  window.onClosed = [&host] { host.terminate(); };
  int status = 0;
  {
    ostrel::Application app({host, window, dialogs, shell}, std::move(claim.lock), argc, argv);
    status = app.run();
  }
  std::fflush(stdout);
  return status;
}
