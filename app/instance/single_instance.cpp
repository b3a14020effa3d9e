#include "app/instance/single_instance.h"

#include <cstdio>
#include <filesystem>

#include "app/bindings/app_context.h"
#include "app/instance/handoff_message.h"
#include "app/instance/path_handoff.h"
#include "backend/util/regular_file.h"
#include "platform/instance.h"

namespace ostrel {
namespace {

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

InstanceClaim handOffToFirstInstance(int argc, char** argv) {
  InstanceClaim claim;
  InstancePlace place = instancePlace();
  if (!place.usable()) return claim;
  auto lock = std::make_unique<InstanceLock>(place.lockPath);
  if (lock->state() == LockState::Acquired) {
    claim.lock = std::move(lock);
    return claim;
  }
  if (lock->state() != LockState::HeldByAnother) return claim;
  lock.reset();
  // Whether or not the running player took them, this start is over.
  sendHandOff(place.socketPath, handOffMessage(commandLinePaths(argc, argv)));
  claim.handedOff = true;
  return claim;
}

SingleInstance::SingleInstance(AppContext& app, std::unique_ptr<InstanceLock> lock, int argc,
                               char** argv)
    : lock_(std::move(lock)) {
  HandOffParts parts{
      .isPageReady = [&app] { return app.scripts.isReady(); },
      // Refused before anything opens it: a FIFO would hold every hand-off after it.
      .addFile = [&app](const std::string& path) -> int64_t {
        if (std::string problem = regularFileProblem(path); !problem.empty()) {
          std::fprintf(stderr, "ostrel: not opening %s\n", problem.c_str());
          return 0;
        }
        return app.library.AddSingleFile(path);
      },
      .postEval = [&app](std::string script) { app.scripts.postEval(std::move(script)); },
      .showMainWindow = [&app] { app.host.post([&app] { app.window.showAndFocus(); }); },
      // Timers only wake the work; probing a file belongs on a worker.
      .after = [&app](std::chrono::milliseconds delay, std::function<void()> work) {
        app.tasks.after(delay, [&app, work = std::move(work)] { app.tasks.run(work); });
      },
  };
  handOff_ = std::make_unique<PathHandOff>(std::move(parts));
  PathHandOff* handOff = handOff_.get();
  if (lock_)
    listener_ = std::make_unique<HandOffListener>(
        instancePlace().socketPath, [handOff](std::string message) { handOff->handleIPCData(message); });
  handOff->setPendingCommandLine(commandLinePaths(argc, argv));
  // uiReady runs on the window thread; adding files does not.
  app.onUiReady = [&app, handOff] { app.tasks.run([handOff] { handOff->deliverPendingCommandLine(); }); };
}

// Members go in reverse: the listener stops serving first, the lock last.
SingleInstance::~SingleInstance() = default;

}  // namespace ostrel
