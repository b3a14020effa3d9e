#pragma once
// Reads the tags of many files with a few ostrel-tag-worker processes, one
// thread per worker. A worker that crashes or overruns the time limit on a
// file is restarted, that file is reported as failed, and the rest go on.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "backend/media/probe_report.h"

namespace ostrel {

struct TagReadOptions {
  std::string workerProgram;  // full path of ostrel-tag-worker
  unsigned workers = defaultWorkerCount();
  std::chrono::milliseconds timeLimit{10000};  // per file
  static unsigned defaultWorkerCount();        // one per core, at most two
};

struct TagReadResult {
  std::string path;
  bool ok = false;
  ProbeReport report;  // when ok
  std::string error;   // when not ok: what went wrong
  bool crashed = false;  // the worker died or overran on this file
};

// Reads every path in `paths`; `onResult` is called once per path, from the
// pool's threads but never two at a time. Returns when all are done, or
// soon after `cancel` becomes true (the paths not yet started are dropped).
void readTagsWithWorkers(const std::vector<std::string>& paths, const TagReadOptions& options,
                         const std::function<void(TagReadResult&&)>& onResult,
                         const std::atomic<bool>* cancel = nullptr);

// Turns one answer line of the worker into a result for `path`.
TagReadResult resultFromLine(const std::string& path, std::string_view line);

}  // namespace ostrel
