#include "backend/tags/worker_pool.h"

#include <simdjson.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "backend/tags/tag_worker.h"

namespace ostrel {
namespace {

TagReadResult failure(const std::string& path, std::string error, bool crashed) {
  TagReadResult r;
  r.path = path;
  r.error = std::move(error);
  r.crashed = crashed;
  return r;
}

TagReadResult answerToResult(const std::string& path, const TagAnswer& a) {
  switch (a.kind) {
    case TagAnswer::Kind::Line: return resultFromLine(path, a.line);
    case TagAnswer::Kind::Died: return failure(path, "the tag reader stopped on this file", true);
    case TagAnswer::Kind::TimedOut: return failure(path, "reading the tags took too long", true);
    case TagAnswer::Kind::NoWorker: break;
  }
  return failure(path, "the tag reader cannot be started", false);
}

}  // namespace

unsigned TagReadOptions::defaultWorkerCount() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

TagReadResult resultFromLine(const std::string& path, std::string_view line) {
  // The worker writes {"report":<ffprobe's JSON>} or {"error":"..."}, compact.
  constexpr std::string_view reportHead = R"({"report":)";
  if (line.starts_with(reportHead) && line.ends_with('}')) {
    TagReadResult r;
    r.path = path;
    r.error = decodeProbeReport(line.substr(reportHead.size(), line.size() - reportHead.size() - 1),
                                r.report);
    r.ok = r.error.empty();
    return r;
  }
  simdjson::dom::parser parser;
  std::string_view error;
  if (parser.parse(line.data(), line.size())["error"].get(error) == simdjson::SUCCESS)
    return failure(path, std::string(error), false);
  return failure(path, "unreadable answer from the tag reader", false);
}

void readTagsWithWorkers(const std::vector<std::string>& paths, const TagReadOptions& options,
                         const std::function<void(TagReadResult&&)>& onResult,
                         const std::atomic<bool>* cancel) {
  std::atomic<size_t> next{0};
  std::mutex resultMu;
  auto run = [&] {
    TagWorker worker(options.workerProgram);
    for (size_t i = next++; i < paths.size(); i = next++) {
      if (cancel && *cancel) break;
      TagReadResult r = answerToResult(paths[i], worker.ask(paths[i], options.timeLimit));
      std::lock_guard lk(resultMu);
      onResult(std::move(r));
    }
  };
  size_t n = std::min<size_t>(paths.size(), std::max(1u, options.workers));
  std::vector<std::thread> threads;
  for (size_t i = 1; i < n; ++i) threads.emplace_back(run);
  run();
  for (auto& t : threads) t.join();
}

}  // namespace ostrel
