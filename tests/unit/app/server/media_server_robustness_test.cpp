// Hostile and unlucky clients: the server keeps answering everyone else.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "server_fixture.h"

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;
using Robustness = MediaServerTest;
using F = MediaServerTest;

// A quick request that must succeed whatever else is going on.
void expectServerAnswers() {
  static const std::string path = F::writeFile("probe.txt", 64);
  HttpClient client;
  HttpResponse r = client.send({F::url(path), "GET", {"Range: bytes=0-9"}});
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.body, F::pattern(0, 9));
}

std::string requestFor(const std::string& fullUrl, const std::string& extra = "") {
  std::string target = fullUrl.substr(fullUrl.find("/file"));
  std::string host = fullUrl.substr(7, fullUrl.find("/file") - 7);
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "\r\n";
}

// A sparse file: large, instant to make, reads as zeros.
std::string writeSparse(const std::string& name, off_t size) {
  std::string path = (F::dir() / name).string();
  { std::ofstream(path, std::ios::binary | std::ios::trunc); }
  EXPECT_EQ(truncate(path.c_str(), size), 0);
  return path;
}

TEST_F(Robustness, FifoIsRefusedWithoutBlocking) {
  std::string path = (dir() / "pipe.mp3").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  HttpClient client;
  HttpResponse r = client.send({url(path), "GET", {"Range: bytes=0-"}});
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "not found\n");
  expectServerAnswers();
}

TEST_F(Robustness, DevicesAreRefused) {
  HttpClient client;
  for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
    EXPECT_EQ(client.get(url(device)).body, "not found\n") << device;
  }
}

TEST_F(Robustness, LongQueryIsRefusedAndServerCarriesOn) {
  HttpClient client;
  std::string query(64 * 1024, 'a');
  HttpResponse r = client.get(base() + "/file?path=/" + query + "&t=" + token());
  EXPECT_GE(r.status, 400);
  EXPECT_LT(r.status, 500);
  expectServerAnswers();
}

TEST_F(Robustness, MegabyteRequestLineIsRefused) {
  RawConnection raw(port());
  ASSERT_TRUE(raw.connected());
  std::string line = "GET /file?path=" + std::string(1 << 20, 'x') + " HTTP/1.1\r\n";
  raw.sendAll(line);  // the server may stop reading and close early
  std::string answer = raw.receive(30s, 4096);
  if (!answer.empty()) {
    EXPECT_EQ(answer.rfind("HTTP/1.1 4", 0), 0u) << answer.substr(0, 40);
  }
  expectServerAnswers();
}

TEST_F(Robustness, GarbageRequestsGetAnErrorOrAClose) {
  for (std::string junk : {std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11),
                           std::string("GET\r\n\r\n"), std::string("GET / HTTP/9.9\r\n\r\n"),
                           std::string(" \r\n\r\n"), std::string("\0\0\0\r\n\r\n", 7)}) {
    RawConnection raw(port());
    raw.sendAll(junk);
    // An unfinished request may simply be waited on; that is fine too.
    std::string answer = raw.receive(3s, 4096);
    if (!answer.empty()) {
      EXPECT_EQ(answer.rfind("HTTP/1.", 0), 0u);
    }
  }
  expectServerAnswers();
}

TEST_F(Robustness, SlowClientDoesNotHoldUpOthers) {
  std::string path = writeFile("slow.txt", 10);
  std::string request = requestFor(url(path), "Connection: close\r\n");
  RawConnection slow(port());
  ASSERT_TRUE(slow.connected());
  // One byte a second for a few seconds; everyone else is served meanwhile.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(slow.sendAll(request.substr(i, 1)));
    expectServerAnswers();
    std::this_thread::sleep_for(1s);
  }
  // The slow request still completes once the rest arrives.
  ASSERT_TRUE(slow.sendAll(request.substr(4)));
  std::string answer = slow.receive(30s, 4096);
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 40);
}

TEST_F(Robustness, TwoHundredIdleConnectionsLeaveRoomForMore) {
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port()));
    ASSERT_TRUE(idle.back()->connected()) << i;
    if (i % 2 == 0) idle.back()->sendAll("GET /file?path=");  // half a request line
  }
  for (int i = 0; i < 5; ++i) expectServerAnswers();
  // Many side-by-side fetches, as the page's thumbnail grid makes.
  std::string path = writeFile("parallel.jpg", 4096);
  std::atomic<int> good{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 16; ++w) {
    workers.emplace_back([&] {
      HttpClient client;
      for (int i = 0; i < 10; ++i) {
        if (client.get(url(path)).body == pattern(0, 4095)) ++good;
      }
    });
  }
  for (auto& t : workers) t.join();
  EXPECT_EQ(good.load(), 160);
}

TEST_F(Robustness, IdleConnectionsAreClosedAfterTheTimeOut) {
  MediaServerConfig config;
  config.firstPort = 19700;
  config.idleTimeoutSeconds = 1;
  config.anyFile = true;
  MediaServer own = startMediaServer(config);
  ASSERT_TRUE(own.running());
  RawConnection silent(own.port);
  RawConnection halfway(own.port);
  ASSERT_TRUE(halfway.sendAll("GET /file?pa"));
  for (RawConnection* raw : {&silent, &halfway}) {
    raw->drainUntilClosed(30s);
    EXPECT_TRUE(raw->closedByPeer());
  }
}

TEST_F(Robustness, ClientLeavingMidBodyCostsNothing) {
  std::string path = writeSparse("big-leave.mkv", 256 << 20);
  for (int i = 0; i < 20; ++i) {
    RawConnection raw(port());
    raw.sendAll(requestFor(url(path)));
    raw.receive(2s, 64 * 1024);
  }  // each connection closed with most of the body unsent
  expectServerAnswers();
}

TEST_F(Robustness, FileShortenedWhileServedEndsTheAnswerEarly) {
  constexpr off_t kSize = 256 << 20;
  std::string path = writeSparse("shrinks.mkv", kSize);
  for (const char* range : {"", "Range: bytes=1000-\r\n"}) {
    ASSERT_EQ(truncate(path.c_str(), kSize), 0);
    RawConnection raw(port());
    ASSERT_TRUE(raw.sendAll(requestFor(url(path), range)));
    std::string head = raw.receive(10s, 4096);
    ASSERT_EQ(head.rfind("HTTP/1.1 2", 0), 0u);
    ASSERT_EQ(truncate(path.c_str(), 1 << 20), 0);
    // Ended well before the idle time-out, short of the promised length.
    auto start = std::chrono::steady_clock::now();
    std::size_t rest = raw.drainUntilClosed(50s);
    EXPECT_TRUE(raw.closedByPeer());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50s);
    EXPECT_LT(head.size() + rest, static_cast<std::size_t>(kSize));
  }
  expectServerAnswers();
}

TEST_F(Robustness, FileRemovedWhileServedStillArrivesWhole) {
  std::string path = writeFile("removed.flac", 3 << 20);
  RawConnection raw(port());
  ASSERT_TRUE(raw.sendAll(requestFor(url(path), "Connection: close\r\n")));
  std::string head = raw.receive(10s, 1);
  ASSERT_EQ(unlink(path.c_str()), 0);
  std::string rest = head + raw.receive(60s, 8 << 20);
  auto bodyStart = rest.find("\r\n\r\n");
  ASSERT_NE(bodyStart, std::string::npos);
  EXPECT_EQ(rest.substr(bodyStart + 4), pattern(0, (3 << 20) - 1));
  expectServerAnswers();
}

}  // namespace
}  // namespace ostrel::test
