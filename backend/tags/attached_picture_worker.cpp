#include "backend/tags/attached_picture_worker.h"

#include "backend/util/process.h"

namespace ostrel {

AttachedPictureReader attachedPictureFromWorker(std::string workerProgram, std::chrono::milliseconds timeLimit) {
  return [program = std::move(workerProgram), timeLimit](const std::string& path) -> std::vector<std::byte> {
    ProcessOptions options;
    options.timeLimit = timeLimit;
    options.mergeStderr = false;
    options.maxOutput = kMaxAttachedPicture;
    options.searchPath = false;
    ProcessResult r = runProcess({program, "--attached-picture", path}, options);
    if (!r.ok() || r.output.empty()) return {};
    const auto* data = reinterpret_cast<const std::byte*>(r.output.data());
    return {data, data + r.output.size()};
  };
}

}  // namespace ostrel
