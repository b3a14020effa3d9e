// The in-process reader must report exactly what ffprobe prints, field by
// field, on every generated fixture; the mapped records must then match too.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/json/json_writer.h"
#include "backend/text/display_text.h"
#include "backend/media/probe.h"
#include "backend/media/probe_report.h"
#include "backend/tagread/avformat_report.h"
#include "backend/util/process.h"
#include "tests/fixtures/fixtures.h"
#include "tests/unit/support/temp_dir.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

bool ffmpeg(std::vector<std::string> args) {
  std::vector<std::string> argv = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv).ok();
}

// Files the shared fixture set lacks: sound-only video containers, tags
// with invalid UTF-8 and upper-case keys, a file without a duration.
void makeExtraFixtures(const TempDir& d) {
  const std::string tone = "sine=frequency=500:duration=1";
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", tone, "-c:a", "libopus", "-metadata", "title=Opus Only",
                      d / "opus_only.webm"}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", tone, "-c:a", "libvorbis", "-metadata", "ARTIST=Upper Key",
                      d / "vorbis_only.webm"}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", tone, "-c:a", "aac", "-metadata", "album=AAC Only",
                      d / "aac_only.mp4"}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", tone, "-metadata", "title=A\xff" "B\xc3" "C\xef\xbf\xbe" "D",
                      "-metadata", "Genre=Mixed Case", d / "bad_utf8.flac"}));
  ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", tone, "-c:a", "mp2", "-f", "mpegts", d / "stream.ts"}));
  d.write("not_media.mp3", "this is text, not sound");
  d.write("empty.ogg", "");
}

std::vector<std::string> allFixtures(const TempDir& extra) {
  std::vector<std::string> out;
  for (const std::string& dir : std::vector<std::string>{ostrel::testing::mediaFixtures(), extra.path})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string ffprobeReport(const std::string& path, ProbeReport& out) {
  ProcessOptions o;
  o.mergeStderr = false;
  auto res = runProcess({"ffprobe", "-v", "quiet", "-print_format", "json", "-show_format",
                         "-show_streams", path}, o);
  if (!res.ok()) return res.error;
  return decodeProbeReport(res.output, out);
}

void expectSameTags(const ProbeTags& a, const ProbeTags& b, const std::string& where) {
  ASSERT_EQ(a.size(), b.size()) << where;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first) << where << " tag " << i;
    EXPECT_EQ(a[i].second, b[i].second) << where << " " << a[i].first;
  }
}

void expectSameReport(const ProbeReport& want, const ProbeReport& got, const std::string& file) {
  EXPECT_EQ(want.formatName, got.formatName) << file;
  EXPECT_EQ(want.duration, got.duration) << file;
  EXPECT_EQ(want.bitRate, got.bitRate) << file;
  expectSameTags(want.formatTags, got.formatTags, file + " format");
  ASSERT_EQ(want.streams.size(), got.streams.size()) << file;
  for (size_t i = 0; i < want.streams.size(); ++i) {
    const ProbeStream &w = want.streams[i], &g = got.streams[i];
    std::string where = file + " stream " + std::to_string(i);
    EXPECT_EQ(w.codecName, g.codecName) << where;
    EXPECT_EQ(w.codecType, g.codecType) << where;
    EXPECT_EQ(w.width, g.width) << where;
    EXPECT_EQ(w.height, g.height) << where;
    EXPECT_EQ(w.sampleRate, g.sampleRate) << where;
    EXPECT_EQ(w.channels, g.channels) << where;
    EXPECT_EQ(w.attachedPic, g.attachedPic) << where;
    expectSameTags(w.tags, g.tags, where);
  }
}

MediaMetadata mapped(const std::string& path, const ProbeReport& r) {
  MediaMetadata m;
  m.FilePath = path;
  m.Title = cleanFilename(path);
  mapProbeReport(r, m);
  return m;
}

}  // namespace

TEST(AvformatReport, MatchesFfprobeOnEveryFixture) {
  ASSERT_FALSE(ostrel::testing::mediaFixtures().empty());
  TempDir extra;
  makeExtraFixtures(extra);
  int readable = 0;
  for (const std::string& path : allFixtures(extra)) {
    std::string file = fs::path(path).filename();
    ProbeReport want, got;
    std::string wantError = ffprobeReport(path, want);
    std::string gotError = readAvformatReport(path, got);
    // Both refuse the same files; the texts of the refusal differ.
    ASSERT_EQ(wantError.empty(), gotError.empty()) << file << ": " << wantError << " / " << gotError;
    if (!wantError.empty()) continue;
    ++readable;
    expectSameReport(want, got, file);
    // The round trip through the worker's line keeps every field.
    std::string line;
    JsonWriter w(line, false);
    writeProbeReport(w, got);
    ProbeReport back;
    ASSERT_EQ(decodeProbeReport(line, back), "") << file;
    EXPECT_TRUE(back == got) << file << "\n" << line;

    MediaMetadata a = mapped(path, want), b = mapped(path, got);
    EXPECT_EQ(a.Title, b.Title) << file;
    EXPECT_EQ(a.Artist, b.Artist) << file;
    EXPECT_EQ(a.Album, b.Album) << file;
    EXPECT_EQ(a.Genre, b.Genre) << file;
    EXPECT_EQ(a.Year, b.Year) << file;
    EXPECT_EQ(a.Duration, b.Duration) << file;
    EXPECT_EQ(a.DurationStr, b.DurationStr) << file;
    EXPECT_EQ(a.Bitrate, b.Bitrate) << file;
    EXPECT_EQ(a.Codec, b.Codec) << file;
    EXPECT_EQ(a.Width, b.Width) << file;
    EXPECT_EQ(a.Height, b.Height) << file;
    EXPECT_EQ(a.SampleRate, b.SampleRate) << file;
    EXPECT_EQ(a.Channels, b.Channels) << file;
    EXPECT_EQ(a.MediaType, b.MediaType) << file;
  }
  EXPECT_GE(readable, 14);
}

TEST(AvformatReport, SoundOnlyVideoContainersAreAudio) {
  TempDir d;
  makeExtraFixtures(d);
  for (const char* name : {"opus_only.webm", "vorbis_only.webm", "aac_only.mp4"}) {
    ProbeReport r;
    ASSERT_EQ(readAvformatReport(d / name, r), "") << name;
    MediaMetadata m = mapped(d / name, r);
    EXPECT_EQ(m.MediaType, "audio") << name;
    EXPECT_EQ(m.Width, 0) << name;
  }
  ProbeReport clip;
  ASSERT_EQ(readAvformatReport(ostrel::testing::mediaFixtures() + "/clip.mp4", clip), "");
  EXPECT_EQ(mapped("/x/clip.mp4", clip).MediaType, "video");
}

TEST(AvformatReport, NamesAreFilesNeverUrlsOrOptions) {
  TempDir d;
  fs::copy_file(ostrel::testing::mediaFixtures() + "/song.ogg", d / "concat:x.ogg");
  ProbeReport r;
  EXPECT_EQ(readAvformatReport(d / "concat:x.ogg", r), "");
  EXPECT_EQ(r.formatName, "ogg");
  EXPECT_NE(readAvformatReport("http://127.0.0.1:9/a.mp3", r), "");
}
