#include "backend/tags/tag_pass.h"

#include <shared_mutex>

#include "backend/text/display_text.h"

namespace ostrel {
namespace {

using Clock = std::chrono::steady_clock;

// Collects results and merges them into the library in timed batches.
class BatchMerger {
 public:
  BatchMerger(Library& library, const TagPassOptions& options, const TagPassHooks& hooks,
              size_t doneBefore, size_t total)
      : library_(library), options_(options), hooks_(hooks), done_(doneBefore), total_(total) {}

  void add(MediaMetadata meta, bool ok) {
    if (ok) pending_.push_back(std::move(meta));
    ++done_;
    if (Clock::now() - lastFlush_ >= options_.batchInterval) flush();
  }

  void flush() {
    lastFlush_ = Clock::now();
    if (!pending_.empty()) {
      std::vector<MediaFile> changed = library_.EnrichMediaBatch(pending_);
      std::vector<std::string> paths;
      for (const auto& m : pending_) paths.push_back(m.FilePath);
      pending_.clear();
      if (!changed.empty() && hooks_.changed) hooks_.changed(changed);
      if (!changed.empty() && hooks_.dirty) hooks_.dirty();
      if (hooks_.readPaths) hooks_.readPaths(paths);
    }
    if (hooks_.progress) hooks_.progress(done_, total_);
  }

  size_t done() const { return done_; }

 private:
  Library& library_;
  const TagPassOptions& options_;
  const TagPassHooks& hooks_;
  std::vector<MediaMetadata> pending_;
  size_t done_;
  size_t total_;
  Clock::time_point lastFlush_ = Clock::now();
};

}  // namespace

std::vector<std::string> unreadPaths(Library& library, FailedFiles& failed) {
  std::vector<std::string> paths;
  {
    std::shared_lock lk(library.mu);
    for (const PackedMedia& m : library.Media)
      if (m.view().Codec.empty()) paths.emplace_back(m.filePath());
  }
  std::erase_if(paths, [&](const std::string& p) { return failed.failedUnchanged(p); });
  return paths;
}

MediaMetadata metadataFromResult(const TagReadResult& result) {
  MediaMetadata m;
  m.FilePath = result.path;
  m.Title = cleanFilename(result.path);
  if (result.ok) mapProbeReport(result.report, m);
  return m;
}

size_t runTagPass(Library& library, FailedFiles& failed, const std::vector<std::string>& paths,
                  const TagPassOptions& options, const TagPassHooks& hooks,
                  const std::atomic<bool>* cancel, size_t doneBefore, size_t totalBefore) {
  BatchMerger merger(library, options, hooks, doneBefore, totalBefore + paths.size());
  size_t read = 0;
  readTagsWithWorkers(
      paths, options.read,
      [&](TagReadResult&& r) {
        if (!r.ok) failed.markFailed(r.path);
        read += r.ok;
        merger.add(metadataFromResult(r), r.ok);
      },
      cancel);
  merger.flush();
  return read;
}

TagPassRunner::TagPassRunner(Library& library, FailedFiles& failed, TagPassOptions options,
                             TagPassHooks hooks, std::function<void(std::function<void()>)> spawn)
    : library_(library), failed_(failed), options_(std::move(options)), hooks_(std::move(hooks)),
      spawn_(std::move(spawn)) {}

void TagPassRunner::request() {
  std::lock_guard lk(mu_);
  if (running_) {
    again_ = true;
    return;
  }
  running_ = true;
  spawn_([this] { loop(); });
}

bool TagPassRunner::running() {
  std::lock_guard lk(mu_);
  return running_;
}

void TagPassRunner::loop() {
  size_t done = 0;
  for (;;) {
    std::vector<std::string> paths = cancel_ ? std::vector<std::string>{} : unreadPaths(library_, failed_);
    if (!paths.empty()) {
      runTagPass(library_, failed_, paths, options_, hooks_, &cancel_, done, done);
      done += paths.size();
    }
    std::lock_guard lk(mu_);
    if (!again_ || cancel_) {
      running_ = false;
      return;
    }
    again_ = false;
  }
}

}  // namespace ostrel
