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

TEST(LibraryFeed, SendsEveryEntryInRowsWithTheBindingsValues) {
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

    // Each row holds, under the listed keys, exactly what the getLibrary
    // answer holds for that entry; only the two fields the page never
    // reads are left out.
    simdjson::dom::parser bodyParser, wantParser;
    simdjson::dom::element body, want;
    ASSERT_EQ(bodyParser.parse(r.body).get(body), simdjson::SUCCESS) << entries;
    ASSERT_EQ(wantParser.parse(encodeMediaList(lib->GetAllMedia())).get(want), simdjson::SUCCESS);
    std::vector<std::string> fields;
    for (auto f : body["fields"].get_array()) fields.emplace_back(std::string_view(f.get_string()));
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "id", "filePath", "title", "artist", "album", "genre", "year",
                          "duration", "bitrate", "codec", "width", "height", "sampleRate",
                          "channels", "fileSize", "mediaType", "thumbnail", "color", "dateAdded",
                          "playCount", "lastPlayed", "favorite"}));
    simdjson::dom::array rows = body["rows"].get_array();
    ASSERT_EQ(rows.size(), size_t(entries));
    size_t i = 0;
    for (simdjson::dom::element wanted : want.get_array()) {
      simdjson::dom::array row = rows.at(i++).get_array();
      ASSERT_EQ(row.size(), fields.size());
      for (size_t k = 0; k < fields.size(); ++k)
        EXPECT_EQ(simdjson::minify(row.at(k)), simdjson::minify(wanted[fields[k]]))
            << "entry " << i << ", " << fields[k];
    }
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
