#pragma once
// The running player's side of a hand-off: paths that arrive from later
// starts (and the player's own command line) are added to the library and
// played in the page, each once, in arrival order.
//
// Before the page is ready, paths wait in a list; every arrival then arms a
// timer (10 s) after which everything queued so far is played, and the
// first arrival after the page became ready plays the rest at once. The
// paths of one message (or of the command line) are all added before any
// of them is announced, so the page hears them together, in order. The
// player's own command line is delivered once, by whichever comes first of
// the page's uiReady and a 15 s timer.
//
// Every method is safe to call from any thread. The path lock and the
// command-line lock are held only while their lists are read or changed,
// never while a path is added or played.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

struct HandOffParts {
  std::function<bool()> isPageReady;
  // Adds a media file to the library; its entry id, or 0 when it is not a
  // supported or readable media file.
  std::function<int64_t(const std::string& path)> addFile;
  // Evaluates a script in the page (posted to the window thread).
  std::function<void(std::string script)> postEval;
  // Shows, restores and raises the main window (posted to the window thread).
  std::function<void()> showMainWindow;
  // Runs work once the delay has passed, on a background task.
  std::function<void(std::chrono::milliseconds, std::function<void()>)> after;
};

struct HandOffTiming {
  std::chrono::milliseconds queueDelay{10000};
  std::chrono::milliseconds commandLineDelay{15000};
};

class PathHandOff {
 public:
  explicit PathHandOff(HandOffParts parts, HandOffTiming timing = {});

  // One message from the socket: its paths are queued, and a show request
  // (after them) shows the window. Paths alone leave the window as it is.
  void handleIPCData(std::string_view bytes);
  void queuePath(const std::string& path);
  void flushPendingPaths();

  // The player's own paths, kept until delivered; arms the 15 s timer.
  void setPendingCommandLine(std::vector<std::string> paths);
  // Queues the pending command line; the second call finds nothing.
  void deliverPendingCommandLine();

 private:
  void queuePaths(const std::vector<std::string>& paths);

  HandOffParts parts_;
  HandOffTiming timing_;
  std::mutex pathMu_;
  std::vector<std::string> pendingPaths_;
  std::mutex commandLineMu_;
  std::vector<std::string> commandLine_;
};

}  // namespace ostrel
