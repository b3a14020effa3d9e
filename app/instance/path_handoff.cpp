#include "app/instance/path_handoff.h"

#include "app/instance/handoff_message.h"
#include "app/bridge/script_text.h"

#include <utility>

namespace ostrel {

PathHandOff::PathHandOff(HandOffParts parts, HandOffTiming timing)
    : parts_(std::move(parts)), timing_(timing) {}

void PathHandOff::handleIPCData(std::string_view bytes) {
  HandOffRequest request = parseHandOffMessage(bytes);
  queuePaths(request.paths);
  if (request.show) parts_.showMainWindow();
}

void PathHandOff::queuePath(const std::string& path) { queuePaths({path}); }

void PathHandOff::queuePaths(const std::vector<std::string>& paths) {
  bool any = false;
  {
    std::lock_guard<std::mutex> lock(pathMu_);
    for (const std::string& path : paths) {
      if (path.empty()) continue;
      pendingPaths_.push_back(path);
      any = true;
    }
  }
  if (!any) return;
  if (parts_.isPageReady()) {
    flushPendingPaths();
    return;
  }
  parts_.after(timing_.queueDelay, [this] { flushPendingPaths(); });
}

void PathHandOff::flushPendingPaths() {
  std::vector<std::string> taken;
  {
    std::lock_guard<std::mutex> lock(pathMu_);
    taken.swap(pendingPaths_);
  }
  // Adding a file probes it (a second or more each): every file is added
  // first, then all are announced back to back.
  std::vector<std::pair<int64_t, std::string>> added;
  for (const std::string& path : taken)
    if (const int64_t id = parts_.addFile(path); id >= 1) added.emplace_back(id, path);
  for (const auto& [id, path] : added) parts_.postEval(openFileFromArgsScript(id, path));
}

void PathHandOff::setPendingCommandLine(std::vector<std::string> paths) {
  if (paths.empty()) return;
  {
    std::lock_guard<std::mutex> lock(commandLineMu_);
    commandLine_ = std::move(paths);
  }
  parts_.after(timing_.commandLineDelay, [this] { deliverPendingCommandLine(); });
}

void PathHandOff::deliverPendingCommandLine() {
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> lock(commandLineMu_);
    paths.swap(commandLine_);
  }
  queuePaths(paths);
}

}  // namespace ostrel
