#pragma once
// Thumbnail cache: small JPEG pictures for library entries, kept in the
// thumbs folder under a name derived from path, size and modification time.
//
// Threads: every function here may be called from any thread. Extractions
// run on background threads of their own; at most one extraction per
// thumbnail file runs at a time (a second request for the same file joins
// the running one). A thumbnail is written under a temporary name in the
// thumbs folder and renamed into place, so a reader never sees half a file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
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

// Set by the host at start-up before any request; an empty function clears.
void setThumbnailReadyHook(ThumbnailReadyHook hook);
void setShellThumbnailHook(ShellThumbnailHook hook);

// Returns at once the path at which the thumbnail of `mediaPath` is or will
// be kept, starting any missing extraction in the background; empty when no
// thumbnail can exist. Calls the ready hook before returning when the
// thumbnail is already on disk.
std::string GetOrCreateThumbnail(const std::string& mediaPath);

// GetOrCreateThumbnail, plus a handle on the extraction it started or
// joined (not valid when none was needed). The handle becomes ready after
// the extraction ended and the ready hook (on success) has been called.
struct ThumbnailRequest {
  std::string thumbPath;
  std::shared_future<void> done;
};
ThumbnailRequest requestThumbnail(const std::string& mediaPath);

// Blocks until no extraction is running (tests and shutdown).
void waitForThumbnailTasks();

// 64-bit hash of the absolute, cleaned, lower-cased path, the size and the
// modification time (0 and 0 when the file's attributes cannot be read).
uint64_t thumbnailHash(const std::string& mediaPath);
// <thumbs folder>/t<hash as 16 hex digits>.jpg; creates the folder.
std::string thumbnailDiskPath(const std::string& mediaPath);

// Produces the thumbnail file at `thumbPath` from the first source that
// works: the picture itself for images (final), a video frame for videos,
// the embedded cover for audio, then the shell hook. Empty text = written.
std::string ExtractThumbnail(const std::string& mediaPath, const std::string& thumbPath);

// The steps of ExtractThumbnail, each returning an error text or "".
std::string extractImageThumbnail(const std::string& mediaPath, const std::string& thumbPath);
std::string writeArtThumbnail(std::span<const std::byte> picture, const std::string& thumbPath);
// Runs the frame grabber with a 15-second limit (killed on expiry).
std::string extractVideoFrame(const std::string& mediaPath, const std::string& thumbPath);

}  // namespace ostrel
