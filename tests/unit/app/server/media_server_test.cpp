// The route /file answered over real HTTP.
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "server_fixture.h"
#include "tests/unit/support/param_name.h"

namespace ostrel::test {
namespace {

using Route = MediaServerTest;

const char* kExposed = "Content-Range, Content-Length, Accept-Ranges";

void expectCors(const HttpResponse& r) {
  EXPECT_EQ(r.header("access-control-allow-origin"), "*");
  EXPECT_EQ(r.header("access-control-expose-headers"), kExposed);
}

void expectError(const HttpResponse& r, long status, const std::string& body) {
  EXPECT_EQ(r.status, status);
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.header("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(r.header("x-content-type-options"), "nosniff");
}

TEST_F(Route, OptionsNeedsNoQueryAndAllowsRangeHeader) {
  HttpClient client;
  HttpResponse r = client.send({base() + "/file", "OPTIONS"});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");
  expectCors(r);
  EXPECT_EQ(r.header("access-control-allow-methods"), "GET, OPTIONS");
  EXPECT_EQ(r.header("access-control-allow-headers"), "Range");
}

TEST_F(Route, MissingOrEmptyPathIsMissingPath) {
  HttpClient client;
  for (std::string query : {"?t=" + token(), "?path=&t=" + token(), "?t=" + token() + "&path="}) {
    HttpResponse r = client.get(base() + "/file" + query);
    expectError(r, 404, "missing path\n");
    expectCors(r);
  }
}

TEST_F(Route, WithoutTheRightTokenEveryRequestIsNotFound) {
  std::string path = writeFile("secret.txt", 10);
  std::string escaped = escapeQueryComponent(path);
  std::string wrong = token();
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  HttpClient client;
  for (std::string query : {"?path=" + escaped, "?path=" + escaped + "&t=", "?path=" + escaped +
                            "&t=" + wrong, "?path=" + escaped + "&t=" + token() + "0",
                            "?path=" + escaped + "&T=" + token(), std::string(), "?t=" + wrong}) {
    HttpResponse r = client.get(base() + "/file" + query);
    expectError(r, 404, "not found\n");
    expectCors(r);
  }
  // The first "t" counts, as the first "path" does.
  EXPECT_EQ(client.get(base() + "/file?path=" + escaped + "&t=" + wrong + "&t=" + token()).status,
            404);
  EXPECT_EQ(client.get(base() + "/file?t=" + token() + "&path=" + escaped + "&path=/x").status,
            200);
}

TEST_F(Route, HostMustNameThisServerOnLoopback) {
  std::string good = url(writeFile("host.txt", 10));
  std::string p = std::to_string(port());
  struct { std::string host; long status; } cases[] = {
      {"127.0.0.1:" + p, 200}, {"localhost:" + p, 200}, {"LocalHost:" + p, 200},
      {"evil.example:" + p, 403}, {"evil.example", 403}, {"127.0.0.1", 403},
      {"localhost", 403}, {"127.0.0.1:1" + p, 403}, {"[::1]:" + p, 403},
      {"127.0.0.1:" + p + ".evil.example", 403},
  };
  HttpClient client;
  for (const auto& c : cases) {
    HttpResponse r = client.send({good, "GET", {"Host: " + c.host}});
    EXPECT_EQ(r.status, c.status) << c.host;
    expectCors(r);
    if (c.status == 403) {
      EXPECT_EQ(r.body, "forbidden\n");
    }
  }
  // HTTP/1.0 may omit the header; such a request is refused too.
  RawConnection raw(port());
  std::string target = good.substr(good.find("/file"));
  ASSERT_TRUE(raw.sendAll("GET " + target + " HTTP/1.0\r\n\r\n"));
  std::string answer = raw.receive(std::chrono::seconds(30));
  EXPECT_EQ(answer.rfind("HTTP/1.0 403", 0) == 0 || answer.rfind("HTTP/1.1 403", 0) == 0, true)
      << answer.substr(0, 40);
}

TEST_F(Route, FolderMissingFileAndNulBytePathAreNotFound) {
  std::filesystem::create_directories(dir() / "folder.mp3");
  std::string real = writeFile("real.mp3", 10);
  HttpClient client;
  for (std::string path : {(dir() / "folder.mp3").string(), (dir() / "gone.mp3").string(),
                           real + std::string("\0.jpg", 5), std::string("\0", 1)}) {
    HttpResponse r = client.get(url(path));
    expectError(r, 404, "not found\n");
    expectCors(r);
  }
}

TEST_F(Route, OpenFailureIsOpenFailed) {
  // A file nobody may read; root reads every ordinary file, but not a
  // write-only sysfs attribute.
  std::string path = writeFile("locked.mp3", 10);
  std::filesystem::permissions(path, std::filesystem::perms::none);
  if (geteuid() == 0) path = "/sys/bus/pci/rescan";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) GTEST_SKIP() << "no unreadable file";
  HttpClient client;
  HttpResponse r = client.get(url(path));
  expectError(r, 404, "open failed\n");
  expectCors(r);
}

TEST_F(Route, WholeFileWithTypeAndCacheHeaders) {
  std::string path = writeFile("whole.MP3", 1000);
  HttpClient client;
  HttpResponse r = client.get(url(path));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.header("content-length"), "1000");
  EXPECT_EQ(r.body, pattern(0, 999));
  EXPECT_EQ(r.header("content-type"), "audio/mpeg");
  EXPECT_EQ(r.header("accept-ranges"), "bytes");
  EXPECT_EQ(r.header("cache-control"), "public, max-age=86400");
  EXPECT_FALSE(r.has("content-range"));
  expectCors(r);
}

TEST_F(Route, DotOnlyInFolderNameIsOctetStream) {
  std::filesystem::create_directories(dir() / "album.flac");
  std::string path = writeFile("album.flac/track", 5);
  HttpClient client;
  EXPECT_EQ(client.get(url(path)).header("content-type"), "application/octet-stream");
}

struct RangeCase {
  const char* range;
  long status;
  const char* contentRange;  // empty: none expected
  std::size_t first, last;   // body bytes for 200/206
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << "Range: " << c.range; }

class Ranges : public MediaServerTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(Ranges, AnsweredOverHttp) {
  static const std::string path = writeFile("ranges.mp4", 1000);
  const RangeCase& c = GetParam();
  HttpClient client;
  HttpResponse r = client.send({url(path), "GET", {std::string("Range: ") + c.range}});
  EXPECT_EQ(r.status, c.status) << c.range;
  EXPECT_EQ(r.header("content-range"), c.contentRange) << c.range;
  expectCors(r);
  EXPECT_EQ(r.header("accept-ranges"), "bytes");
  EXPECT_EQ(r.header("cache-control"), "public, max-age=86400");
  if (c.status == 416) {
    expectError(r, 416, "invalid range\n");
  } else {
    EXPECT_EQ(r.header("content-type"), "video/mp4");
    EXPECT_EQ(r.body, pattern(c.first, c.last)) << c.range;
    EXPECT_EQ(r.header("content-length"), std::to_string(c.last - c.first + 1));
  }
}

INSTANTIATE_TEST_SUITE_P(
    OddForms, Ranges,
    ::testing::Values(
        RangeCase{"bytes=100-", 206, "bytes 100-999/1000", 100, 999},
        RangeCase{"bytes=0-99999", 206, "bytes 0-999/1000", 0, 999},
        RangeCase{"bytes=1000-", 416, "bytes */1000", 0, 0},
        RangeCase{"100-199", 206, "bytes 100-199/1000", 100, 199},
        RangeCase{"bytes=abc", 206, "bytes 0-999/1000", 0, 999},
        RangeCase{"bytes=-500", 206, "bytes 500-999/1000", 500, 999},
        RangeCase{"bytes=-5000", 206, "bytes 0-999/1000", 0, 999},
        RangeCase{"bytes=0-1,5-6", 200, "", 0, 999},
        RangeCase{"bytes=", 206, "bytes 0-999/1000", 0, 999},
        RangeCase{"bytes=99999999999999999999999-", 416, "bytes */1000", 0, 0},
        RangeCase{"bytes=0-99999999999999999999999", 206, "bytes 0-999/1000", 0, 999},
        RangeCase{"bytes=-3-7", 416, "bytes */1000", 0, 0},
        RangeCase{"bytes=7--3", 416, "bytes */1000", 0, 0},
        RangeCase{"bytes=%%%\x01garbage", 206, "bytes 0-999/1000", 0, 999},
        RangeCase{"bytes=999-999", 206, "bytes 999-999/1000", 999, 999}),
    [](const ::testing::TestParamInfo<RangeCase>& info) {
      return caseName(info.index, info.param.range);
    });

TEST_F(Route, EmptyFileHasNoSatisfiableRange) {
  std::string path = writeFile("empty.wav", 0);
  HttpClient client;
  HttpResponse whole = client.get(url(path));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.header("content-length"), "0");
  HttpResponse ranged = client.send({url(path), "GET", {"Range: bytes=0-"}});
  expectError(ranged, 416, "invalid range\n");
}

TEST_F(Route, HeadIsAnsweredLikeGetWithoutBody) {
  std::string path = writeFile("head.ogg", 1000);
  HttpClient client;
  HttpResponse r = client.send({url(path), "HEAD", {"Range: bytes=10-19"}});
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.header("content-length"), "10");
  EXPECT_EQ(r.header("content-range"), "bytes 10-19/1000");
  EXPECT_EQ(r.header("content-type"), "audio/ogg");
  EXPECT_EQ(r.body, "");
  expectCors(r);
}

TEST_F(Route, PostAndOtherMethodsAreRefusedWithTheirBodyIgnored) {
  std::string path = writeFile("post.png", 100);
  HttpClient client;
  HttpRequest post{url(path), "POST", {}, std::string(5000, 'x')};
  EXPECT_EQ(client.send(post).status, 405);
  EXPECT_EQ(client.send({url(path), "DELETE"}).status, 405);
  EXPECT_EQ(client.get(url(path)).body, pattern(0, 99));  // the connection carries on
}

TEST_F(Route, OddPathCharactersReachTheFileUnchanged) {
  std::string name = std::string("a&b+c=d#e%f g?h\xff\xfe;.mp3");
  std::string path = writeFile(name, 321);
  HttpClient client;
  HttpResponse r = client.get(url(path));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, pattern(0, 320));
  // A raw "+" in the query is a space by the query rules.
  std::string spaced = writeFile("two words.txt", 3);
  std::string target = escapeQueryComponent(dir().string()) + "%2Ftwo+words.txt";
  EXPECT_EQ(client.get(base() + "/file?path=" + target + "&t=" + token()).status, 200);
}

TEST_F(Route, OtherPathsGetThePlainNotFoundPage) {
  HttpClient client;
  for (std::string target : {"/", "/file/", "/files", "/x/file", "/FILE"}) {
    HttpResponse r = client.get(base() + target + "?t=" + token());
    expectError(r, 404, "404 page not found\n");
  }
}

TEST_F(Route, ConnectionIsKeptAlive) {
  std::string path = writeFile("alive.mp3", 5000);
  HttpClient client;
  HttpResponse first = client.send({url(path), "GET", {"Range: bytes=0-99"}});
  EXPECT_NE(first.header("connection"), "close");
  EXPECT_EQ(first.newConnections, 1);
  for (int i = 0; i < 5; ++i) {
    HttpResponse next = client.send({url(path), "GET", {"Range: bytes=100-199"}});
    EXPECT_EQ(next.status, 206);
    EXPECT_EQ(next.newConnections, 0) << "request " << i << " opened a new connection";
  }
  // Error answers keep the connection too.
  client.get(url((dir() / "nothing").string()));
  EXPECT_EQ(client.get(url(path)).newConnections, 0);
}

TEST(MediaServerPorts, SkipsATakenPortAndGivesZeroWhenAllAreTaken) {
  // Hold one port of our own, then ask for a range starting there.
  int holder = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(holder, 1), 0);
  socklen_t len = sizeof addr;
  getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);
  int taken = ntohs(addr.sin_port);

  MediaServer alone = startMediaServer({taken, taken});
  EXPECT_EQ(alone.port, 0);
  EXPECT_FALSE(alone.running());
  EXPECT_EQ(alone.urlFor("/a").rfind("http://127.0.0.1:0/file?path=", 0), 0u);

  if (taken < 65535 - 20) {
    MediaServer next = startMediaServer({.firstPort = taken, .lastPort = taken + 20, .anyFile = true});
    EXPECT_GT(next.port, taken);
    EXPECT_LE(next.port, taken + 20);
    HttpClient client;
    EXPECT_EQ(client.get(next.urlFor("/nonexistent")).body, "not found\n");
  }
  close(holder);
}

TEST(MediaServerPorts, DefaultRangeIs19700To19799AndTokensDifferPerStart) {
  MediaServerConfig config;
  EXPECT_EQ(config.firstPort, 19700);
  EXPECT_EQ(config.lastPort, 19799);
  MediaServer a = startMediaServer({.anyFile = true});
  MediaServer b = startMediaServer({.anyFile = true});
  ASSERT_TRUE(a.running());
  ASSERT_TRUE(b.running());
  EXPECT_GE(a.port, 19700);
  EXPECT_LE(b.port, 19799);
  EXPECT_NE(a.port, b.port);
  EXPECT_NE(a.token, b.token);
  // A's token does not open B.
  std::string path = "/bin/sh";
  HttpClient client;
  EXPECT_EQ(client.get(mediaUrlFor(b.port, a.token, path)).body, "not found\n");
  EXPECT_EQ(client.get(mediaUrlFor(b.port, b.token, path)).status, 200);
}

}  // namespace
}  // namespace ostrel::test
