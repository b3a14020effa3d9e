#pragma once
// The cover-art fallback for containers our own parsers do not know
// (Musepack, Monkey's Audio, WavPack, Matroska, QuickTime layouts, ...):
// each file's attached picture is read by a short-lived tag worker
// (`ostrel-tag-worker --attached-picture <path>`), so a demuxer that crashes
// or hangs on a hostile file takes down only that process, never the
// player. Install it with setAttachedPictureReader at start-up.

#include <chrono>
#include <string>

#include "backend/media/cover_art.h"

namespace ostrel {

// A reader that runs `workerProgram` once per file, killed after
// `timeLimit`; a worker that fails, overruns or prints more than
// kMaxAttachedPicture bytes gives nothing.
AttachedPictureReader attachedPictureFromWorker(std::string workerProgram,
                                                std::chrono::milliseconds timeLimit = std::chrono::seconds(10));

}  // namespace ostrel
