#include "app/library/page_updates.h"

#include "tests/unit/app/bridge/fake_engine.h"
#include "tests/unit/app/library/library_fixture.h"

namespace ostrel {
namespace {

class PageUpdatesTest : public LibraryFixture {
 protected:
  FakeEngine engine;
  Bridge bridge{engine};

  std::vector<std::vector<int64_t>> batchesSent() {
    engine.drain();
    std::vector<std::vector<int64_t>> out;
    for (const std::string& s : engine.evals)
      if (s.find("window.onLibraryDelta") != std::string::npos) out.push_back(idsIn(s));
    return out;
  }
};

TEST_F(PageUpdatesTest, EachEntryOnceInFirstReportedOrderInBatchesOfTheGivenSize) {
  std::vector<int64_t> id = scan({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
  ASSERT_EQ(id.size(), 4u);
  PageUpdates updates(tasks, bridge, *lib, std::chrono::hours(1), 2);
  updates.entriesChanged({id[2], id[0], id[2]});
  updates.entryChanged(id[3]);
  updates.entriesChanged({id[0], id[1]});
  updates.flush();
  EXPECT_EQ(batchesSent(), (std::vector<std::vector<int64_t>>{{id[2], id[0]}, {id[3], id[1]}}));
}

TEST_F(PageUpdatesTest, UnknownIdsAreLeftOutAndAnEmptyBatchIsNotSent) {
  std::vector<int64_t> id = scan({"a.mp3"});
  PageUpdates updates(tasks, bridge, *lib, std::chrono::hours(1), 1);
  updates.entriesChanged({9999, id[0], 8888});
  updates.flush();
  EXPECT_EQ(batchesSent(), (std::vector<std::vector<int64_t>>{{id[0]}}));
  updates.flush();  // nothing collected since
  EXPECT_EQ(batchesSent().size(), 1u);
}

TEST_F(PageUpdatesTest, CollectedIdsGoOutByThemselvesAfterTheInterval) {
  std::vector<int64_t> id = scan({"a.mp3", "b.mp3"});
  PageUpdates updates(tasks, bridge, *lib, std::chrono::milliseconds(20));
  updates.entryChanged(id[1]);
  updates.entryChanged(id[0]);
  for (int i = 0; i < 500 && batchesSent().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(batchesSent(), (std::vector<std::vector<int64_t>>{{id[1], id[0]}}));
}

}  // namespace
}  // namespace ostrel
