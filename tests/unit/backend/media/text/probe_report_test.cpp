// Decoding of ffprobe reports written by hand, for the cases real files
// rarely produce.
#include <gtest/gtest.h>

#include "backend/media/probe.h"

using namespace ostrel;

namespace {

MediaMetadata base(const std::string& path) {
  MediaMetadata m;
  m.FilePath = path;
  m.Title = "from name";
  m.FileSize = 10;
  m.MediaType = "unknown";
  return m;
}

MediaMetadata probeReport(const std::string& path, const std::string& report) {
  MediaMetadata m = base(path);
  std::string err = applyProbeReport(report, m);
  EXPECT_EQ(err, "") << report;
  return m;
}

const char* kAudioStream =
    R"({"codec_name":"mp3","codec_type":"audio","sample_rate":"44100","channels":2})";
const char* kCoverStream =
    R"({"codec_name":"mjpeg","codec_type":"video","width":300,"height":300,"disposition":{"attached_pic":1},"tags":{"title":"cover"}})";

}  // namespace

TEST(ProbeReport, CoverPictureIsNotAVideoStream) {
  auto m = probeReport("/m/a.mp3", std::string(R"({"streams":[)") + kCoverStream + "," + kAudioStream +
                                 R"(],"format":{"format_name":"mp3","duration":"12.5","bit_rate":"128000"}})");
  EXPECT_EQ(m.MediaType, "audio");
  EXPECT_EQ(m.Width, 0);
  EXPECT_EQ(m.Codec, "mp3");
  EXPECT_EQ(m.SampleRate, "44100");
  EXPECT_EQ(m.Channels, 2);
  EXPECT_EQ(m.Duration, 12.5);
  EXPECT_EQ(m.DurationStr, "00:12");
  EXPECT_EQ(m.Bitrate, "128000 bps");
  // The first stream's tags are read, even a cover picture's.
  EXPECT_EQ(m.Title, "cover");
}

TEST(ProbeReport, TypeRules) {
  struct Case {
    const char* path;
    std::string streams;
    const char* want;
  } cases[] = {
      {"/m/a.mkv", kAudioStream, "audio"},  // a video container with sound only
      {"/m/a.webm", R"({"codec_type":"audio"},{"codec_type":"video","disposition":{"attached_pic":1}})", "audio"},
      {"/m/a.mp4", "", "video"},            // no streams seen: the extension decides
      {"/m/a.wma", R"({"codec_type":"video","width":640,"height":360})", "audio"},
      {"/m/a.xyz", kAudioStream, "audio"},
      {"/m/a.xyz", "", "unknown"},
      {"/m/a.xyz", R"({"codec_type":"video","width":640,"height":360})", "video"},
      {"/m/a.ogg", R"({"codec_type":"video","width":640,"height":360})", "audio"},
  };
  for (const auto& c : cases) {
    auto m = probeReport(c.path, R"({"streams":[)" + c.streams + R"(],"format":{"format_name":"x"}})");
    EXPECT_EQ(m.MediaType, c.want) << c.path << " " << c.streams;
  }
  auto v = probeReport("/m/a.xyz", R"({"streams":[{"codec_type":"video","width":640,"height":360},
      {"codec_type":"video","width":1,"height":1}]})");
  EXPECT_EQ(v.Width, 640);
  EXPECT_EQ(v.Height, 360);
}

TEST(ProbeReport, LastAudioCodecNameWins) {
  auto m = probeReport("/m/a.mkv", R"({"streams":[{"codec_type":"audio","codec_name":"aac","sample_rate":"48000","channels":6},
      {"codec_type":"audio","codec_name":"opus","sample_rate":"44100","channels":2},
      {"codec_type":"audio","codec_name":""}],"format":{"format_name":"matroska,webm"}})");
  EXPECT_EQ(m.Codec, "opus");
  EXPECT_EQ(m.SampleRate, "48000");
  EXPECT_EQ(m.Channels, 6);
  auto none = probeReport("/m/a.mkv", R"({"format":{"format_name":"matroska,webm"}})");
  EXPECT_EQ(none.Codec, "matroska,webm");
}

TEST(ProbeReport, FormatTagsWinOverStreamTags) {
  auto m = probeReport("/m/a.flac", R"({"streams":[{"codec_type":"audio","tags":{"title":"B","ALBUM":"SA","genre":"G"}}],
      "format":{"tags":{"TITLE":"A","Date":"2003-05-12"}}})");
  EXPECT_EQ(m.Title, "A");
  EXPECT_EQ(m.Album, "SA");
  EXPECT_EQ(m.Genre, "G");
  EXPECT_EQ(m.Year, "2003-05-12");
}

TEST(ProbeReport, AlbumArtistFillsAnEmptyArtistOnly) {
  EXPECT_EQ(probeReport("/a.mp3", R"({"format":{"tags":{"artist":"","album_artist":"X"}}})").Artist, "X");
  EXPECT_EQ(probeReport("/a.mp3", R"({"format":{"tags":{"album_artist":"X"}}})").Artist, "X");
  EXPECT_EQ(probeReport("/a.mp3", R"({"format":{"tags":{"artist":"Y","album_artist":"X"}}})").Artist, "Y");
  // An empty title tag keeps the name from the file.
  EXPECT_EQ(probeReport("/a.mp3", R"({"format":{"tags":{"title":""}}})").Title, "from name");
}

TEST(ProbeReport, DurationAndBitRateEdges) {
  struct Case {
    const char* duration;
    double want;
    const char* str;
  } cases[] = {{"N/A", 0, ""}, {"", 0, ""}, {"3600.000", 3600, "1:00:00"}, {"1e2", 100, "01:40"},
               {"12abc", 0, ""}};
  for (const auto& c : cases) {
    auto m = probeReport("/a.mp3", std::string(R"({"format":{"duration":")") + c.duration + R"("}})");
    EXPECT_EQ(m.Duration, c.want) << c.duration;
    EXPECT_EQ(m.DurationStr, c.str) << c.duration;
    EXPECT_EQ(m.Bitrate, "0 bps");
  }
}

TEST(ProbeReport, GarbageIsAnErrorAndLeavesTheRecordAlone) {
  const char* bad[] = {"", "not json", "[1,2]", R"({"format":{"duration":5}})",
                       R"({"streams":[{"width":"wide"}]})", R"({"format":{}} trailing)",
                       "warning: something\n{\"format\":{}}"};
  for (const char* report : bad) {
    MediaMetadata m = base("/a.mp3");
    EXPECT_NE(applyProbeReport(report, m), "") << report;
    EXPECT_EQ(m.Title, "from name");
    EXPECT_EQ(m.Codec, "");
  }
}

TEST(ProbeReport, PathArgumentNeverLooksLikeAnOption) {
  EXPECT_EQ(probePathArgument("/music/-x.mp3"), "/music/-x.mp3");
  EXPECT_EQ(probePathArgument("-i.mp3"), "./-i.mp3");
  EXPECT_EQ(probePathArgument("concat:a.mp3|b.mp3"), "./concat:a.mp3|b.mp3");
}
