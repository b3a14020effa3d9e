// ProbeFile against stand-in probe programs: exact arguments, odd paths,
// garbage, hangs and a missing program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "backend/media/probe.h"
#include "tests/unit/support/scratch_home.h"
#include "tests/unit/support/temp_dir.h"

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

const char* kReport = R"({"streams":[{"codec_type":"audio","codec_name":"vorbis"}],"format":{"format_name":"ogg","duration":"1.0"}})";

// A stand-in probe that records its arguments, one per NUL-terminated item.
std::string recordingProbe(const TempDir& d) {
  return d.write("bin/ffprobe",
                 "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + (d / "args") +
                     "\"\nprintf '%s' '" + kReport + "'\n",
                 0755);
}

std::vector<std::string> recordedArgs(const TempDir& d) {
  std::ifstream in(d / "args", std::ios::binary);
  std::vector<std::string> out;
  std::string item;
  while (std::getline(in, item, '\0')) out.push_back(item);
  return out;
}

}  // namespace

TEST(ProbeRun, OddPathsReachTheProgramAsOneArgument) {
  TempDir d;
  ProbeOptions o;
  o.program = recordingProbe(d);
  const std::string names[] = {"with space.ogg", "quote'\"s.ogg", "$HOME.ogg", "new\nline.ogg",
                               "-v.ogg", std::string("bad\xff\xfe.ogg"), "`id`;|&.ogg"};
  for (const auto& name : names) {
    std::string path = d.write("media/" + name, "x");
    auto [meta, err] = ProbeFile(path, o);
    EXPECT_EQ(err, "") << name;
    EXPECT_EQ(meta.Codec, "vorbis") << name;
    std::vector<std::string> want = {"-v", "quiet", "-print_format", "json", "-show_format",
                                     "-show_streams", path};
    EXPECT_EQ(recordedArgs(d), want) << name;
  }
}

TEST(ProbeRun, RelativePathStartingWithDashIsNotAnOption) {
  TempDir d;
  ProbeOptions o;
  o.program = recordingProbe(d);
  d.write("-i.ogg", "x");
  std::string old = std::filesystem::current_path();
  std::filesystem::current_path(d.path);
  auto [meta, err] = ProbeFile("-i.ogg", o);
  std::filesystem::current_path(old);
  EXPECT_EQ(err, "");
  EXPECT_EQ(meta.FilePath, "-i.ogg");
  ASSERT_EQ(recordedArgs(d).size(), 7u);
  EXPECT_EQ(recordedArgs(d).back(), "./-i.ogg");
}

TEST(ProbeRun, FailuresKeepTheRecordFromTheFile) {
  TempDir d;
  std::string media = d.write("My_Track.ogg", "12345");
  struct Case {
    const char* what;
    std::string script;
  } cases[] = {
      {"garbage", "#!/bin/sh\necho 'this is not json'\n"},
      {"stderr noise", std::string("#!/bin/sh\necho warn >&2\nprintf '%s' '") + kReport + "'\n"},
      {"exit status", std::string("#!/bin/sh\nprintf '%s' '") + kReport + "'\nexit 1\n"},
      {"hang", "#!/bin/sh\nsleep 30\n"},
  };
  for (const auto& c : cases) {
    ProbeOptions o;
    o.program = d.write("bin/probe", c.script, 0755);
    o.timeLimit = 500ms;
    auto start = std::chrono::steady_clock::now();
    auto [meta, err] = ProbeFile(media, o);
    EXPECT_NE(err, "") << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << c.what;
    EXPECT_EQ(meta.Title, "My Track") << c.what;
    EXPECT_EQ(meta.FileSize, 5) << c.what;
    EXPECT_EQ(meta.MediaType, "audio") << c.what;
    EXPECT_EQ(meta.Duration, 0) << c.what;
    EXPECT_EQ(meta.Codec, "") << c.what;
  }
}

TEST(ProbeRun, MissingProgramOrFile) {
  TempDir d;
  ProbeOptions o;
  o.program = "ostrel-no-such-probe";
  auto [meta, err] = ProbeFile(d.write("clip.mkv", "x"), o);
  EXPECT_NE(err, "");
  EXPECT_EQ(meta.MediaType, "video");

  auto [gone, gerr] = ProbeFile(d / "absent.mp3", o);
  EXPECT_NE(gerr, "");
  EXPECT_EQ(gone.MediaType, "unknown");
  EXPECT_EQ(gone.Title, "absent");
  EXPECT_EQ(gone.FileSize, 0);
}

TEST(ProbeRun, BareNameIsFoundOnThePath) {
  TempDir d;
  recordingProbe(d);
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (d / "bin").c_str(), 1);
  auto [meta, err] = ProbeFile(d.write("a.ogg", "x"));
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(err, "");
  EXPECT_EQ(meta.Codec, "vorbis");
}
