// The player's media server answers for the library and nothing else: the
// token is in the page, so it must not be a key to the whole disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/server/media_server.h"
#include "app/server/media_url.h"
#include "backend/library/library.h"
#include "http_client.h"
#include "tests/unit/support/temp_folder.h"

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;

std::string rawRequest(const std::string& target, int port, const std::string& more = {}) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + more + "\r\n";
}

TEST(MediaServerRefusals, OnlyTheLibraryIsServedAndStrangeRequestsAreRefused) {
  TempFolder dir;
  std::filesystem::create_directories(dir.file("music"));
  std::filesystem::create_directories(dir.file("thumbs"));
  const std::string song = dir.file("music/song.mp3");
  writeText(song, "song bytes");
  writeText(dir.file("music/song.lrc"), "[00:01.00]la");
  writeText(dir.file("music/song.srt"), "1\n");
  writeText(dir.file("music/other.lrc"), "[00:01.00]no entry of this name");
  writeText(dir.file("music/notes.txt"), "beside the song, but no media");
  writeText(dir.file("thumbs/abc.jpg"), "jpeg");
  writeText(dir.file("secret.txt"), "not for the page");
  std::filesystem::create_symlink(dir.file("secret.txt"), dir.file("music/link.mp3"));
  writeText(dir.file("library.json"), R"({"media": [{"id": 1, "filePath": ")" + song +
                                          R"(", "mediaType": "audio"}], "nextId": 2})");
  auto lib = Library::NewLibrary(dir.file("library.json"));
  MediaServer server = startMediaServer(
      {.firstPort = 19700, .lastPort = 19799, .library = lib.get(), .thumbsFolder = dir.file("thumbs")});
  ASSERT_TRUE(server.running());
  HttpClient client;

  struct Case {
    std::string path;
    long status;
  } cases[] = {
      {song, 200},
      {dir.file("music/song.lrc"), 200},
      {dir.file("music/song.srt"), 200},
      {dir.file("thumbs/abc.jpg"), 200},
      {dir.file("secret.txt"), 404},
      {dir.file("music/link.mp3"), 404},  // a link the library does not hold
      {dir.file("music/other.lrc"), 404},
      {dir.file("music/notes.txt"), 404},
      {dir.file("music/../music/song.mp3"), 404},  // not the entry's own spelling
      {dir.file("thumbs/../secret.txt"), 404},
      {"/etc/passwd", 404},
  };
  std::string notFound;
  for (const Case& c : cases) {
    HttpResponse r = client.get(server.urlFor(c.path));
    EXPECT_EQ(r.status, c.status) << c.path;
    if (c.status == 404) {
      if (notFound.empty()) notFound = r.body;
      EXPECT_EQ(r.body, notFound) << "the same answer as a missing file: " << c.path;
    }
  }
  EXPECT_EQ(client.get(server.urlFor(dir.file("music/missing.mp3"))).body, notFound);

  // Methods that are not GET, HEAD or OPTIONS, on any path.
  for (const char* method : {"POST", "PUT", "DELETE", "PATCH"}) {
    HttpResponse r = client.send(HttpRequest{server.urlFor(song), method, {}, "x"});
    EXPECT_EQ(r.status, 405) << method;
    EXPECT_EQ(r.header("allow"), "GET, HEAD, OPTIONS");
  }
  EXPECT_EQ(client.send(HttpRequest{server.urlFor(song), "HEAD"}).status, 200);
  EXPECT_EQ(client.send(HttpRequest{server.urlFor(song), "OPTIONS"}).status, 200);

  // Two Host headers: which one names the server is not guessed at.
  {
    RawConnection raw(server.port);
    const std::string target = server.urlFor(song).substr(server.urlFor(song).find("/file"));
    ASSERT_TRUE(raw.sendAll(rawRequest(target, server.port, "Host: evil.example\r\n")));
    EXPECT_EQ(raw.receive(5s, 4096).rfind("HTTP/1.1 400", 0), 0u);
  }

  // A header trickled a byte every two seconds is cut off at ten seconds.
  {
    RawConnection slow(server.port);
    const std::string request = rawRequest("/file?path=x", server.port);
    const auto began = std::chrono::steady_clock::now();
    size_t sent = 0;
    while (sent < request.size() - 1 && slow.sendAll(request.substr(sent, 1))) {
      ++sent;
      slow.receive(2s, 4096);
      if (slow.closedByPeer()) break;
    }
    EXPECT_TRUE(slow.closedByPeer());
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GE(took, 9s);
    EXPECT_LE(took, 14s);
  }
}

}  // namespace
}  // namespace ostrel::test
