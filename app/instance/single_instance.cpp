#include "app/instance/single_instance.h"

#include <filesystem>

#include "app/bindings/app_context.h"
#include "app/instance/handoff_message.h"
#include "app/instance/path_handoff.h"
#include "platform/instance.h"

namespace ostrel {
namespace {

// Held from the first instance's start until the process ends.
InstanceLock* heldLock = nullptr;

std::string absolutePath(const std::string& arg) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(arg, ec);
  return ec ? arg : path.string();
}

}  // namespace

std::vector<std::string> commandLinePaths(int argc, char** argv) {
  std::vector<std::string> paths;
  if (argc < 2 || argv[1][0] == '\0') return paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.empty() || arg.find('\n') != std::string::npos) continue;
    paths.push_back(absolutePath(arg));
  }
  return paths;
}

bool handOffToFirstInstance(int argc, char** argv) {
  InstancePlace place = instancePlace();
  if (!place.usable()) return false;
  auto* lock = new InstanceLock(place.lockPath);
  if (lock->state() == LockState::Acquired) {
    heldLock = lock;
    return false;
  }
  const bool another = lock->state() == LockState::HeldByAnother;
  delete lock;
  if (!another) return false;
  // Whether or not the running player took them, this start is over.
  sendHandOff(place.socketPath, handOffMessage(commandLinePaths(argc, argv)));
  return true;
}

void startSingleInstance(AppContext& app, int argc, char** argv) {
  HandOffParts parts{
      .isPageReady = [&app] { return app.scripts.isReady(); },
      .addFile = [&app](const std::string& path) { return app.library.AddSingleFile(path); },
      .postEval = [&app](std::string script) { app.scripts.postEval(std::move(script)); },
      .showMainWindow = [&app] { app.host.post([&app] { app.window.showAndFocus(); }); },
      // Timers only wake the work; probing a file belongs on a worker.
      .after = [&app](std::chrono::milliseconds delay, std::function<void()> work) {
        app.tasks.after(delay, [&app, work = std::move(work)] { app.tasks.run(work); });
      },
  };
  // Alive for the whole process, like the tasks and timers that use it.
  auto* handOff = new PathHandOff(std::move(parts));
  if (heldLock)
    new HandOffListener(instancePlace().socketPath,
                        [handOff](std::string message) { handOff->handleIPCData(message); });
  handOff->setPendingCommandLine(commandLinePaths(argc, argv));
  // uiReady runs on the window thread; adding files does not.
  app.onUiReady = [&app, handOff] { app.tasks.run([handOff] { handOff->deliverPendingCommandLine(); }); };
}

}  // namespace ostrel
