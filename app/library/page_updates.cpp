#include "app/library/page_updates.h"

#include <algorithm>
#include <unordered_set>

#include "app/bridge/script_text.h"
#include "backend/json/json_writer.h"
#include "backend/library/library_json.h"

namespace ostrel {

PageUpdates::PageUpdates(Tasks& tasks, Bridge& bridge, Library& library,
                         std::chrono::milliseconds interval, size_t batchSize)
    : tasks_(tasks),
      bridge_(bridge),
      library_(library),
      interval_(interval),
      batchSize_(batchSize ? batchSize : 1) {}

void PageUpdates::entriesChanged(const std::vector<int64_t>& ids) {
  if (ids.empty()) return;
  {
    std::lock_guard lock(mu_);
    ids_.insert(ids_.end(), ids.begin(), ids.end());
    if (armed_) return;
    armed_ = true;
  }
  tasks_.after(interval_, [this] { flush(); });
}

void PageUpdates::flush() {
  std::vector<int64_t> ids;
  {
    std::lock_guard lock(mu_);
    ids.swap(ids_);
    armed_ = false;
  }
  // Each entry once per batch, in the order first reported.
  std::vector<int64_t> seen;
  std::unordered_set<int64_t> taken;
  seen.reserve(ids.size());
  for (int64_t id : ids)
    if (taken.insert(id).second) seen.push_back(id);
  for (size_t start = 0; start < seen.size(); start += batchSize_) {
    std::vector<MediaFile> entries;
    const size_t end = std::min(seen.size(), start + batchSize_);
    for (size_t i = start; i < end; ++i)
      if (auto m = library_.GetMediaByID(seen[i])) entries.push_back(std::move(*m));
    if (!entries.empty()) bridge_.postEval(libraryDeltaScript(entries));
  }
}

std::string libraryDeltaScript(const std::vector<MediaFile>& entries) {
  std::string json;
  JsonWriter w(json, false);
  w.beginArray();
  for (const MediaFile& m : entries) writeMediaFile(w, m);
  w.endArray();
  return "window.onLibraryDelta&&window.onLibraryDelta(" + jsonString(json) + ")";
}

}  // namespace ostrel
