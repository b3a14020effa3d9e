#include "app/desktop/player_report.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PlayerReport, ReadsThePagesReport) {
  auto s = readPlayerReport(R"({"status":"Playing","id":12,"title":"Só","artist":"A","album":"B",
    "thumbnail":"/home/u/thumbs/a b#1.jpg","duration":245.5,"position":12.25,"volume":0.4,"rate":1.5,
    "shuffle":true,"loop":"Track","canNext":true,"canPrevious":false,"extra":[1]})");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->status, PlaybackStatus::Playing);
  EXPECT_TRUE(s->hasTrack);
  EXPECT_EQ(s->trackId, 12);
  EXPECT_EQ(s->title, "Só");
  EXPECT_EQ(s->artUrl, "file:///home/u/thumbs/a%20b%231.jpg");
  EXPECT_DOUBLE_EQ(s->length, 245.5);
  EXPECT_DOUBLE_EQ(s->position, 12.25);
  EXPECT_DOUBLE_EQ(s->volume, 0.4);
  EXPECT_DOUBLE_EQ(s->rate, 1.5);
  EXPECT_TRUE(s->shuffle);
  EXPECT_EQ(s->loop, LoopMode::Track);
  EXPECT_TRUE(s->canGoNext);
  EXPECT_FALSE(s->canGoPrevious);
}

TEST(PlayerReport, OddReports) {
  for (const char* bad : {"", "[]", "null", "\"Playing\"", "{", "{\"status\":}"})
    EXPECT_EQ(readPlayerReport(bad), std::nullopt) << bad;
  // Stopped: no track, whatever else was said.
  auto stopped = readPlayerReport(R"({"status":"Stopped","id":3,"title":"x","volume":0.5,"loop":"Playlist"})");
  ASSERT_TRUE(stopped);
  EXPECT_FALSE(stopped->hasTrack);
  EXPECT_EQ(stopped->title, "");
  EXPECT_DOUBLE_EQ(stopped->volume, 0.5);
  EXPECT_EQ(stopped->loop, LoopMode::Playlist);
  // Mistyped and out-of-range values keep defaults or are clamped; a relative
  // thumbnail path is no art URL.
  auto odd = readPlayerReport(R"({"status":"Paused","title":5,"volume":7,"duration":-1,"loop":"Sideways","thumbnail":"rel.jpg","rate":9})");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->status, PlaybackStatus::Paused);
  EXPECT_EQ(odd->title, "");
  EXPECT_DOUBLE_EQ(odd->volume, 1);
  EXPECT_DOUBLE_EQ(odd->length, 0);
  EXPECT_DOUBLE_EQ(odd->rate, 2);
  EXPECT_EQ(odd->loop, LoopMode::None);
  EXPECT_EQ(odd->artUrl, "");
}

TEST(PlayerReport, RequestScripts) {
  struct Row { MediaRequest request; const char* want; };
  const Row rows[] = {
      {{MediaCommand::PlayPause}, R"(window.onMediaControl&&window.onMediaControl("playPause"))"},
      {{MediaCommand::Next}, R"(window.onMediaControl&&window.onMediaControl("next"))"},
      {{MediaCommand::SeekBy, -5}, R"(window.onMediaControl&&window.onMediaControl("seekBy",-5))"},
      {{MediaCommand::SetPosition, 90.5}, R"(window.onMediaControl&&window.onMediaControl("setPosition",90.5))"},
      {{MediaCommand::SetVolume, 0.25}, R"(window.onMediaControl&&window.onMediaControl("volume",0.25))"},
      {{MediaCommand::SetShuffle, 1}, R"(window.onMediaControl&&window.onMediaControl("shuffle",true))"},
      {{MediaCommand::SetLoop, 0, LoopMode::Playlist}, R"(window.onMediaControl&&window.onMediaControl("loop","Playlist"))"},
      {{MediaCommand::SetRate, 0.75}, R"(window.onMediaControl&&window.onMediaControl("rate",0.75))"},
  };
  for (const Row& r : rows) EXPECT_EQ(mediaRequestScript(r.request), r.want) << r.want;
  EXPECT_EQ(mediaRequestScript({MediaCommand::Raise}), std::nullopt);
  EXPECT_EQ(mediaRequestScript({MediaCommand::Quit}), std::nullopt);
}

}  // namespace
}  // namespace ostrel
