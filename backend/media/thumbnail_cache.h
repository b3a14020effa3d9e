#pragma once
// Thumbnail cache: small JPEG pictures for library entries, kept in the
// thumbs folder under a name derived from path, size and modification time.
//
// Threads: every member may be called from any thread. Extractions run as
// work handed to the owner's executor; at most one extraction per
// thumbnail file runs at a time (a second request for the same file joins
// the running one). A thumbnail is written under a temporary name in the
// thumbs folder and renamed into place, so a reader never sees half a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace ostrel {

// Called with (media path, thumbnail path) whenever a thumbnail is known for
// a path: on the calling thread when it was already on disk, on the
// extraction's thread when it has just been made. Must be safe on any thread.
using ThumbnailReadyHook = std::function<void(const std::string&, const std::string&)>;
// Last-resort source: writes a JPEG of the media file at the given path and
// returns an empty text, or returns an error.
using ShellThumbnailHook = std::function<std::string(const std::string&, const std::string&)>;
// Told, once an extraction has ended, the thumbnail path it made (empty
// when it made none).
using ThumbnailDone = std::function<void(const std::string& thumbPath)>;
// Runs a piece of work later on some background thread (the owner's pool).
// Work it drops without running must still be destroyed.
using WorkExecutor = std::function<void(std::function<void()>)>;

struct ThumbnailCacheParts {
  std::string folder;        // the thumbs folder; created on the first request
  WorkExecutor run;          // where extractions run
  ThumbnailReadyHook ready;  // may be empty
  ShellThumbnailHook shell;  // may be empty: no last-resort source
};

// What a request found: the path at which the thumbnail is or will be
// kept (empty when no thumbnail can exist), and whether an extraction was
// started or joined for it.
struct ThumbnailRequest {
  std::string thumbPath;
  bool pending = false;
};

class ThumbnailCache {
 public:
  explicit ThumbnailCache(ThumbnailCacheParts parts);
  ~ThumbnailCache();  // stop(), then waitForTasks()
  ThumbnailCache(const ThumbnailCache&) = delete;
  ThumbnailCache& operator=(const ThumbnailCache&) = delete;

  // Returns at once the path at which the thumbnail of `mediaPath` is or
  // will be kept, starting any missing extraction in the background. Calls
  // the ready hook before returning when the thumbnail is already on disk.
  // When the request is pending, `whenDone` runs once the extraction has
  // ended (after the ready hook, on success), on the extraction's thread,
  // possibly before request() returns; otherwise it is not called.
  ThumbnailRequest request(const std::string& mediaPath, ThumbnailDone whenDone = {});
  std::string getOrCreate(const std::string& mediaPath) { return request(mediaPath).thumbPath; }

  // <thumbs folder>/t<hash as 16 hex digits>.jpg; creates the folder.
  std::string diskPath(const std::string& mediaPath) const;

  // From now on no extraction starts; queued ones end without extracting
  // (their waiters are still told). For shutdown.
  void stop();
  bool stopped() const;
  // Blocks until no extraction is running or queued.
  void waitForTasks();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// 64-bit hash of the absolute, cleaned, lower-cased path, the size and the
// modification time (0 and 0 when the file's attributes cannot be read).
uint64_t thumbnailHash(const std::string& mediaPath);
// <folder>/t<hash as 16 hex digits>.jpg; creates the folder.
std::string thumbnailFileIn(const std::string& folder, const std::string& mediaPath);
// The same in the user's own thumbs folder (<data folder>/thumbs).
std::string thumbnailDiskPath(const std::string& mediaPath);

// Produces the thumbnail file at `thumbPath` from the first source that
// works: the picture itself for images (final), a video frame for videos,
// the embedded cover for audio, then `shell`. Empty text = written.
std::string ExtractThumbnail(const std::string& mediaPath, const std::string& thumbPath,
                             const ShellThumbnailHook& shell = {});

// The steps of ExtractThumbnail, each returning an error text or "".
std::string extractImageThumbnail(const std::string& mediaPath, const std::string& thumbPath);
std::string writeArtThumbnail(std::span<const std::byte> picture, const std::string& thumbPath);
// Runs the frame grabber with a 15-second limit (killed on expiry).
std::string extractVideoFrame(const std::string& mediaPath, const std::string& thumbPath);

}  // namespace ostrel
