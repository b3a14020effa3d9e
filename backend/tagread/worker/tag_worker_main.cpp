// ostrel-tag-worker: reads media files' tags for the player, one at a time,
// in a process of its own so that a demuxer that crashes or hangs on a
// hostile file takes down nothing but this worker.
//
// Protocol: standard input carries paths, each ended by a NUL byte; for
// each path, one line goes to standard output, in order:
//   {"report":{...ffprobe's -show_format -show_streams JSON...}}
//   {"error":"..."}
// Before the first path it writes {"ready":true}, so the host can tell a
// slow start from a slow file. The worker ends when standard input ends.
//
// `ostrel-tag-worker --attached-picture <path>` instead writes that file's
// attached picture (its encoded bytes) to standard output and ends with 0,
// or with 1 when it has none: the player's covers for containers its own
// parsers do not know, read where a demuxer's crash harms nothing.
//
// Test hook: when OSTREL_TAG_WORKER_ABORT_MARK is set and a path contains
// its text, the worker aborts on that path, as a crashing demuxer would.

#include <sys/resource.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "backend/json/json_writer.h"
#include "backend/tagread/attached_picture.h"
#include "backend/tagread/avformat_report.h"

namespace {

std::string answerFor(const std::string& path) {
  ostrel::ProbeReport report;
  std::string error = ostrel::readAvformatReport(path, report);
  std::string line;
  ostrel::JsonWriter w(line, false);
  w.beginObject();
  if (error.empty()) {
    w.key("report");
    ostrel::writeProbeReport(w, report);
  } else {
    w.member("error", error);
  }
  w.endObject();
  line += '\n';
  return line;
}

int writeAttachedPicture(const std::string& path) {
  std::vector<std::byte> picture = ostrel::readAttachedPicture(path);
  if (picture.empty()) return 1;
  bool written = std::fwrite(picture.data(), 1, picture.size(), stdout) == picture.size();
  return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Tag reading yields to playback and the window: nice 10, or lower if
  // we were started lower already.
  if (getpriority(PRIO_PROCESS, 0) < 10) setpriority(PRIO_PROCESS, 0, 10);
  av_log_set_level(AV_LOG_QUIET);
  if (argc == 3 && std::string_view(argv[1]) == "--attached-picture") return writeAttachedPicture(argv[2]);
  const char* abortMark = std::getenv("OSTREL_TAG_WORKER_ABORT_MARK");
  std::fputs("{\"ready\":true}\n", stdout);
  std::fflush(stdout);
  std::string path;
  while (std::getline(std::cin, path, '\0')) {
    if (abortMark && *abortMark && path.find(abortMark) != std::string::npos) std::abort();
    std::string line = answerFor(path);
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) return 1;
    std::fflush(stdout);
  }
  return 0;
}
