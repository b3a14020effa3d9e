// The whole library over the media server's /library: the same JSON as the
// getLibrary answer, however many pieces it takes, and only with the token.
#include <gtest/gtest.h>

#include "app/server/media_server.h"
#include "app/server/media_url.h"
#include "backend/library/library.h"
#include "backend/library/library_json.h"
#include "http_client.h"
#include "tests/unit/support/temp_dir.h"

using namespace ostrel;
using ostrel::test::HttpClient;

namespace {

std::unique_ptr<Library> libraryOf(const TempDir& dir, int entries) {
  auto lib = Library::NewLibrary(dir / "library.json");
  for (int i = 0; i < entries; ++i) {
    MediaFile m;
    m.ID = lib->NextID++;
    m.FilePath = "/music/" + std::to_string(i) + " \"quoted\" <&>.mp3";
    m.Title = "Track " + std::to_string(i) + " \xc3\xa9";
    m.MediaType = "audio";
    m.Duration = i * 1.5;
    lib->Media.push_back(m);
  }
  lib->MediaNull = false;
  lib->rebuildIndexes();
  return lib;
}

}  // namespace

TEST(LibraryFeed, SendsEveryEntryAsTheBindingDoes) {
  // 0 entries, one piece, several pieces with a part-filled last one.
  for (int entries : {0, 3, 1300}) {
    TempDir dir;
    auto lib = libraryOf(dir, entries);
    MediaServer server = startMediaServer({.library = lib.get()});
    ASSERT_TRUE(server.running());
    HttpClient client;
    auto r = client.get(libraryUrlFor(server.port, server.token));
    EXPECT_EQ(r.status, 200) << entries;
    EXPECT_EQ(r.header("content-type"), "application/json");
    EXPECT_EQ(r.header("access-control-allow-origin"), "*");
    std::string want = encodeMediaList(lib->GetAllMedia());
    if (entries == 0) want = "[]";
    EXPECT_EQ(r.body, want) << entries;
  }
}

TEST(LibraryFeed, RefusesStrangers) {
  TempDir dir;
  auto lib = libraryOf(dir, 2);
  MediaServer server = startMediaServer({.library = lib.get()});
  ASSERT_TRUE(server.running());
  HttpClient client;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
  EXPECT_EQ(client.get(base + "/library").status, 404);
  EXPECT_EQ(client.get(base + "/library?t=wrong").status, 404);
  auto r = client.send(ostrel::test::HttpRequest(libraryUrlFor(server.port, server.token), "GET",
                                  {"Host: rebound.example:" + std::to_string(server.port)}));
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.body.find("Track"), std::string::npos);
}

TEST(LibraryFeed, NoLibraryNoFeed) {
  MediaServer server = startMediaServer();
  ASSERT_TRUE(server.running());
  HttpClient client;
  EXPECT_EQ(client.get(libraryUrlFor(server.port, server.token)).status, 404);
}
