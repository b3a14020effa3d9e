// Only regular files are media: a FIFO named like a song would hold whoever
// opens it until a writer came, a link to /dev/zero for ever. Every way a
// path comes in answers at once with the reason instead. (A hang here shows
// as the test's time-out.)
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "backend/library/library.h"
#include "backend/media/probe.h"
#include "backend/media/thumbnail_cache.h"
#include "backend/player/native_player.h"
#include "backend/tagread/avformat_report.h"
#include "backend/util/regular_file.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

TEST(SpecialFiles, EveryWayInRefusesWhatIsNotARegularFile) {
  TempDir dir;
  const std::string fifo = dir / "pipe.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string zero = dir / "zero.mp3";
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const std::string folder = dir / "album.mp3";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  // A link to a regular file that is no media at all: the link passes the
  // check (it is a regular file once followed), and every reader then
  // finds that it is no media and says so, without waiting on anything.
  const std::string text = dir.write("notes.txt", "just some words\n");
  const std::string notes = dir / "notes.mp3";
  ASSERT_EQ(symlink(text.c_str(), notes.c_str()), 0);

  const auto began = std::chrono::steady_clock::now();
  for (const std::string& path : {fifo, zero, folder}) {
    SCOPED_TRACE(path);
    const std::string why = regularFileProblem(path);
    EXPECT_TRUE(why.starts_with("not a regular file: ") || why.starts_with("a folder, not a file: ")) << why;

    // Probe, intake (drop, hand-off and the file chooser all take this way).
    auto [meta, probeError] = ProbeFile(path);
    EXPECT_EQ(probeError, why);
    EXPECT_EQ(meta.MediaType, "unknown");
    auto lib = Library::NewLibrary(dir / "library.json");
    EXPECT_EQ(lib->AddSingleFile(path), 0);

    // The in-process player, the tag reader, the thumbnailer (and not the
    // desktop's thumbnailer after it).
    NativeAudio audio(nullOutputFactory());
    EXPECT_NE(audio.NativePlay(path).error, "");
    ProbeReport report;
    EXPECT_EQ(readAvformatReport(path, report), why);
    int shellCalls = 0;
    const ShellThumbnailHook shell = [&](const std::string&, const std::string&) {
      ++shellCalls;
      return std::string("no picture");
    };
    EXPECT_EQ(ExtractThumbnail(path, dir / "thumb.jpg", shell), why);
    EXPECT_EQ(shellCalls, 0);
  }
  EXPECT_EQ(NativeAudio(nullOutputFactory()).NativePlay(fifo).error, "not a regular file: " + fifo);

  ProbeReport report;
  EXPECT_NE(readAvformatReport(notes, report), "");
  EXPECT_NE(NativeAudio(nullOutputFactory()).NativePlay(notes).error, "");

  // The scan: of the four names, only the link to a regular file counts.
  auto lib = Library::NewLibrary(dir / "library.json");
  EXPECT_EQ(lib->ScanDirectoryFast(dir.path).first, 1);
  ASSERT_EQ(lib->GetAllMedia()->size(), 1u);
  EXPECT_EQ(lib->GetAllMedia()->at(0).FilePath, notes);
  EXPECT_EQ(lib->GetAllMedia()->at(0).FileSize, 16);
  // A FIFO given as the scan's root is not taken either.
  EXPECT_EQ(lib->ScanDirectoryFast(fifo).first, 0);

  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
}

}  // namespace
}  // namespace ostrel
