#include "backend/util/regular_file.h"
#include "backend/media/probe.h"


#include <simdjson.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "backend/text/text_fold.h"
#include "backend/util/media_kinds.h"
#include "backend/text/display_text.h"
#include "backend/media/probe_report.h"
#include "backend/util/process.h"

namespace ostrel {
namespace {

std::string typeFromExtension(const std::string& path) {
  std::string ext = mediaExtension(path);
  if (isVideoExtension(ext)) return "video";
  if (isAudioExtension(ext)) return "audio";
  return "unknown";
}

}  // namespace

std::string applyProbeReport(std::string_view text, MediaMetadata& meta) {
  ProbeReport r;
  if (std::string err = decodeProbeReport(text, r); !err.empty()) return err;
  mapProbeReport(r, meta);
  return {};
}

std::string probePathArgument(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  return "./" + path;
}

std::pair<MediaMetadata, std::string> ProbeFile(const std::string& path,
                                                const ProbeOptions& options) {
  MediaMetadata m;
  m.FilePath = path;
  m.Title = cleanFilename(path);
  m.MediaType = "unknown";
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    int e = path.empty() ? ENOENT : errno;
    return {m, "cannot read " + path + ": " + std::strerror(e)};
  }
  // ffprobe would wait on a FIFO or read a device for ever.
  if (!S_ISREG(st.st_mode)) return {m, regularFileProblem(path)};
  m.FileSize = st.st_size;
  m.MediaType = typeFromExtension(path);

  ProcessOptions run;
  run.timeLimit = options.timeLimit;
  auto res = runProcess({options.program, "-v", "quiet", "-print_format", "json", "-show_format",
                         "-show_streams", probePathArgument(path)},
                        run);
  if (!res.ok()) return {m, res.error};
  if (std::string err = applyProbeReport(res.output, m); !err.empty()) return {m, err};

  if (options.thumbnailFor) m.Thumbnail = options.thumbnailFor(path);
  return {m, {}};
}

}  // namespace ostrel
