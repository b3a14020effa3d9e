// The hand-off message and what the running player does with it.
#include <gtest/gtest.h>

#include <map>

#include "app/instance/handoff_message.h"
#include "app/instance/path_handoff.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

TEST(HandOffMessage, WireBytes) {
  EXPECT_EQ(handOffMessage({}), std::string("\0SHOW\0", 6));
  EXPECT_EQ(handOffMessage({"/m/a b.mp3"}), "/m/a b.mp3\n");
  EXPECT_EQ(handOffMessage({"/m/1.mp3", "/m/2.mp3"}), "/m/1.mp3\n/m/2.mp3\n");
}

TEST(HandOffMessage, ParsingTable) {
  struct Case {
    std::string bytes;
    std::vector<std::string> paths;
    bool show;
  };
  const Case cases[] = {
      {std::string("\0SHOW\0", 6), {}, true},
      {"/m/a b.mp3\n", {"/m/a b.mp3"}, false},
      {"show\r\n/m/x.mp3\n", {"/m/x.mp3"}, true},
      {"  /m/x.mp3 \r\n\n\n sHoW", {"/m/x.mp3"}, true},
      {std::string("\0\0/m/y.ogg\0\n", 12), {"/m/y.ogg"}, false},
      {"/m/it's ünï.flac\n/m/2.mp3", {"/m/it's ünï.flac", "/m/2.mp3"}, false},
      {"showing.mp3\n", {"showing.mp3"}, false},
      {"\n \r\n", {}, false},
  };
  for (const Case& c : cases) {
    HandOffRequest r = parseHandOffMessage(c.bytes);
    EXPECT_EQ(r.paths, c.paths) << c.bytes;
    EXPECT_EQ(r.show, c.show) << c.bytes;
  }
  // Every sent list of paths comes back as it was.
  const std::vector<std::string> paths = {"/a/b c.mp3", "/it's/\xe2\x80\xa8.ogg"};
  EXPECT_EQ(parseHandOffMessage(handOffMessage(paths)).paths, paths);
}

// A page, a library and timers that the test controls.
struct World {
  bool ready = false;
  std::map<std::string, int64_t> library;  // known media files and their ids
  std::vector<std::string> added;          // every addFile call
  std::vector<std::string> scripts;
  std::vector<size_t> announcedBeforeAdd;  // scripts already posted at each addFile
  int shows = 0;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;

  HandOffParts parts() {
    return {
        .isPageReady = [this] { return ready; },
        .addFile = [this](const std::string& p) {
          added.push_back(p);
          announcedBeforeAdd.push_back(scripts.size());
          auto it = library.find(p);
          return it == library.end() ? int64_t{0} : it->second;
        },
        .postEval = [this](std::string s) { scripts.push_back(std::move(s)); },
        .showMainWindow = [this] { ++shows; },
        .after = [this](std::chrono::milliseconds d, std::function<void()> f) {
          timers.emplace_back(d, std::move(f));
        },
    };
  }
  void fireTimers() {
    auto due = std::move(timers);
    timers.clear();
    for (auto& t : due) t.second();
  }
};

TEST(PathHandOff, ReadyPagePlaysAtOnceAndDoesNotShowTheWindow) {
  World w;
  w.ready = true;
  w.library = {{"/m/a.mp3", 3}, {"/m/it's.mp3", 4}};
  PathHandOff h(w.parts());
  h.handleIPCData("/m/a.mp3\n/m/not-media.txt\n/m/it's.mp3\n");
  EXPECT_EQ(w.added, (std::vector<std::string>{"/m/a.mp3", "/m/not-media.txt", "/m/it's.mp3"}));
  EXPECT_EQ(w.scripts, (std::vector<std::string>{R"(window.openFileFromArgs(3, "/m/a.mp3"))",
                                                 R"(window.openFileFromArgs(4, "/m/it's.mp3"))"}));
  EXPECT_EQ(w.shows, 0);
  EXPECT_TRUE(w.timers.empty());
  h.handleIPCData(std::string("\0SHOW\0", 6));
  EXPECT_EQ(w.shows, 1);
  EXPECT_EQ(w.added.size(), 3u);
}

TEST(PathHandOff, AMessagesFilesAreAllAddedBeforeAnyIsAnnounced) {
  // The message, and what the page is told after each way in.
  World w;
  w.ready = true;
  w.library = {{"/m/a.mp3", 1}, {"/m/b.mp3", 2}, {"/m/c.mp3", 3}};
  PathHandOff h(w.parts());
  h.handleIPCData("/m/a.mp3\n/m/b.mp3\n");
  h.setPendingCommandLine({"/m/c.mp3", "/m/a.mp3"});
  h.deliverPendingCommandLine();
  EXPECT_EQ(w.announcedBeforeAdd, (std::vector<size_t>{0, 0, 2, 2}));
  EXPECT_EQ(w.scripts, (std::vector<std::string>{
                           R"(window.openFileFromArgs(1, "/m/a.mp3"))", R"(window.openFileFromArgs(2, "/m/b.mp3"))",
                           R"(window.openFileFromArgs(3, "/m/c.mp3"))", R"(window.openFileFromArgs(1, "/m/a.mp3"))"}));
}

TEST(PathHandOff, BeforeThePageIsReadyPathsWaitForATimer) {
  World w;
  w.library = {{"/m/1.mp3", 1}, {"/m/2.mp3", 2}, {"/m/3.mp3", 3}};
  PathHandOff h(w.parts());
  h.handleIPCData("/m/1.mp3\n");
  h.handleIPCData("/m/2.mp3\nSHOW\n");
  EXPECT_TRUE(w.added.empty());
  EXPECT_EQ(w.shows, 1);
  ASSERT_EQ(w.timers.size(), 2u);
  EXPECT_EQ(w.timers[0].first, 10000ms);
  // The first timer plays both; the second finds nothing left.
  w.fireTimers();
  EXPECT_EQ(w.added, (std::vector<std::string>{"/m/1.mp3", "/m/2.mp3"}));
  EXPECT_EQ(w.scripts.size(), 2u);
  // After the page is ready, an arrival plays everything still queued.
  w.ready = true;
  h.queuePath("");
  h.queuePath("/m/3.mp3");
  EXPECT_EQ(w.added.back(), "/m/3.mp3");
  EXPECT_EQ(w.scripts.size(), 3u);
}

TEST(PathHandOff, OwnCommandLineIsDeliveredOnce) {
  World w;
  w.library = {{"/m/a b.mp3", 7}};
  PathHandOff h(w.parts());
  h.setPendingCommandLine({"/m/a b.mp3"});
  ASSERT_EQ(w.timers.size(), 1u);
  EXPECT_EQ(w.timers[0].first, 15000ms);
  // uiReady first: the page is ready, the path plays at once.
  w.ready = true;
  h.deliverPendingCommandLine();
  EXPECT_EQ(w.scripts, std::vector<std::string>{R"(window.openFileFromArgs(7, "/m/a b.mp3"))"});
  // The 15 s timer then finds nothing.
  w.fireTimers();
  h.deliverPendingCommandLine();
  EXPECT_EQ(w.added.size(), 1u);
  // No paths: no timer at all.
  World empty;
  PathHandOff none(empty.parts());
  none.setPendingCommandLine({});
  EXPECT_TRUE(empty.timers.empty());
}

}  // namespace
}  // namespace ostrel
