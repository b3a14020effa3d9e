#include "app/instance/path_handoff.h"

#include "app/instance/handoff_message.h"
#include "app/bridge/script_text.h"

namespace ostrel {

PathHandOff::PathHandOff(HandOffParts parts, HandOffTiming timing)
    : parts_(std::move(parts)), timing_(timing) {}

void PathHandOff::handleIPCData(std::string_view bytes) {
  HandOffRequest request = parseHandOffMessage(bytes);
  for (const std::string& path : request.paths) queuePath(path);
  if (request.show) parts_.showMainWindow();
}

void PathHandOff::queuePath(const std::string& path) {
  if (path.empty()) return;
  {
    std::lock_guard<std::mutex> lock(pathMu_);
    pendingPaths_.push_back(path);
  }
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
  for (const std::string& path : taken) playPathInUI(path);
}

void PathHandOff::playPathInUI(const std::string& path) {
  const int64_t id = parts_.addFile(path);
  if (id < 1) return;
  parts_.postEval(openFileFromArgsScript(id, path));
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
  for (const std::string& path : paths) queuePath(path);
}

}  // namespace ostrel
