// The instance lock, its folder and the hand-off socket, with real sockets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/instance.h"
#include "tests/unit/support/temp_dir.h"

namespace ostrel {
namespace {

using namespace std::chrono_literals;

// Sets an environment variable for one test.
struct EnvVar {
  std::string name;
  std::optional<std::string> old;
  EnvVar(std::string n, const char* value) : name(std::move(n)) {
    if (const char* v = std::getenv(name.c_str())) old = v;
    value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
  }
  ~EnvVar() { old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str()); }
};

mode_t modeOf(const std::string& path) {
  struct stat st{};
  lstat(path.c_str(), &st);
  return st.st_mode;
}

TEST(InstancePlace, RuntimeFolderElseAPrivateFolderOfOurOwn) {
  TempDir runtime, tmp;
  {
    EnvVar r("XDG_RUNTIME_DIR", runtime.path.c_str());
    InstancePlace p = instancePlace();
    EXPECT_EQ(p.folder, runtime.path);
    EXPECT_EQ(p.lockPath, runtime / "OstrelMediaPlayerSingleton.lock");
    EXPECT_EQ(p.socketPath, runtime / "OstrelMediaPlayerIPC.sock");
  }
  EnvVar t("TMPDIR", tmp.path.c_str());
  const std::string own = tmp / ("ostrel-" + std::to_string(getuid()));
  for (const char* runtimeValue : {(const char*)nullptr, "", "relative/run", "/nonexistent/run"}) {
    EnvVar r("XDG_RUNTIME_DIR", runtimeValue);
    EXPECT_EQ(instancePlace().folder, own) << (runtimeValue ? runtimeValue : "unset");
    EXPECT_EQ(modeOf(own) & 07777, 0700u);
  }
  // A folder of ours that others could enter is closed again.
  chmod(own.c_str(), 0755);
  EnvVar r("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(instancePlace().folder, own);
  EXPECT_EQ(modeOf(own) & 07777, 0700u);
}

TEST(InstancePlace, ASymlinkInPlaceOfTheFolderIsNeverUsed) {
  TempDir tmp, elsewhere;
  EnvVar t("TMPDIR", tmp.path.c_str());
  EnvVar r("XDG_RUNTIME_DIR", nullptr);
  const std::string own = tmp / ("ostrel-" + std::to_string(getuid()));
  ASSERT_EQ(symlink(elsewhere.path.c_str(), own.c_str()), 0);
  EXPECT_FALSE(instancePlace().usable());
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path));
}

TEST(InstanceLock, OneHolderAtATime) {
  TempDir dir;
  const std::string path = dir / "OstrelMediaPlayerSingleton.lock";
  {
    InstanceLock first(path);
    EXPECT_EQ(first.state(), LockState::Acquired);
    InstanceLock second(path);
    EXPECT_EQ(second.state(), LockState::HeldByAnother);
  }
  InstanceLock again(path);
  EXPECT_EQ(again.state(), LockState::Acquired);
  EXPECT_EQ(InstanceLock(dir / "no/such/folder.lock").state(), LockState::Unavailable);
}

// Collects the messages a listener hands over.
struct Inbox {
  std::mutex mu;
  std::condition_variable cv;
  std::vector<std::string> messages;
  HandOffListener::Handler handler() {
    return [this](std::string m) {
      std::lock_guard<std::mutex> lock(mu);
      messages.push_back(std::move(m));
      cv.notify_all();
    };
  }
  // The messages once `count` have arrived (or after `wait`).
  std::vector<std::string> await(size_t count, std::chrono::milliseconds wait = 20s) {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait_for(lock, wait, [&] { return messages.size() >= count; });
    return messages;
  }
};

const HandOffRetry kQuick{3, 10ms};

TEST(HandOffSocket, MessagesArriveWholeUpToTheLimit) {
  TempDir dir;
  const std::string sock = dir / "OstrelMediaPlayerIPC.sock";
  Inbox inbox;
  HandOffListener listener(sock, inbox.handler());
  ASSERT_TRUE(sendHandOff(sock, "/m/a b.mp3\n"));
  const std::string atLimit(kHandOffMaxBytes, 'x');
  const std::string overLimit(kHandOffMaxBytes + 1, 'y');
  sendHandOff(sock, overLimit);  // dropped whole
  ASSERT_TRUE(sendHandOff(sock, atLimit));
  auto got = inbox.await(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "/m/a b.mp3\n");
  EXPECT_EQ(got[1], atLimit);
  EXPECT_EQ(modeOf(sock) & 0777, 0600u);
}

TEST(HandOffSocket, TwentySendersAtOnceEachArriveOnce) {
  TempDir dir;
  const std::string sock = dir / "OstrelMediaPlayerIPC.sock";
  Inbox inbox;
  HandOffListener listener(sock, inbox.handler());
  std::vector<std::thread> senders;
  for (int i = 0; i < 20; ++i)
    senders.emplace_back([&, i] { sendHandOff(sock, "/m/" + std::to_string(i) + ".mp3\n"); });
  for (auto& t : senders) t.join();
  auto got = inbox.await(20);
  std::sort(got.begin(), got.end());
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back("/m/" + std::to_string(i) + ".mp3\n");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(got, expected);
}

TEST(HandOffSocket, NoListenerMeansTheSenderGivesUp) {
  TempDir dir;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(sendHandOff(dir / "OstrelMediaPlayerIPC.sock", "x\n", kQuick));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
  EXPECT_FALSE(sendHandOff(std::string(200, 'a'), "x\n", kQuick));  // too long for a socket name
}

TEST(HandOffSocket, PeersOfAnotherUserAreRefusedBothWays) {
  TempDir dir;
  const std::string sock = dir / "OstrelMediaPlayerIPC.sock";
  Inbox inbox;
  {
    // A listener that expects another user drops our message unread.
    HandOffListener foreign(sock, inbox.handler(), getuid() + 1);
    sendHandOff(sock, "/m/a.mp3\n");
    EXPECT_TRUE(inbox.await(1, 500ms).empty());
  }
  HandOffListener listener(sock, inbox.handler());
  ASSERT_TRUE(sendHandOff(sock, "/m/up.mp3\n"));  // the listener is serving
  ASSERT_EQ(inbox.await(1).size(), 1u);
  // A sender that expects another user as the listener's owner sends nothing.
  EXPECT_FALSE(sendHandOff(sock, "/m/b.mp3\n", kQuick, getuid() + 1));
  if (geteuid() == 0) {
    // A real other user, given access to the socket file, is still refused.
    chmod(dir.path.c_str(), 0755);
    chmod(sock.c_str(), 0666);
    // It can connect (0); what it writes is never handed over.
    EXPECT_EQ(asUnprivileged([&] {
                int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un addr{};
                addr.sun_family = AF_UNIX;
                std::strcpy(addr.sun_path, sock.c_str());
                if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 1;
                send(fd, "/m/c.mp3\n", 9, MSG_NOSIGNAL);
                close(fd);
                return 0;
              }),
              0);
  }
  ASSERT_TRUE(sendHandOff(sock, "/m/d.mp3\n"));
  EXPECT_EQ(inbox.await(2), (std::vector<std::string>{"/m/up.mp3\n", "/m/d.mp3\n"}));
}

TEST(HandOffSocket, LeftoversUnderTheSocketNameAreReplacedNotFollowed) {
  TempDir dir, elsewhere;
  const std::string sock = dir / "OstrelMediaPlayerIPC.sock";
  // A crashed player's socket: bound, never removed.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, sock.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  Inbox inbox;
  {
    HandOffListener listener(sock, inbox.handler());
    ASSERT_TRUE(sendHandOff(sock, "1\n"));
    EXPECT_EQ(inbox.await(1).size(), 1u);
  }
  // A symlink planted under the name: removed, its target left alone.
  const std::string target = elsewhere.write("precious.txt", "keep me");
  ASSERT_EQ(symlink(target.c_str(), sock.c_str()), 0);
  {
    HandOffListener listener(sock, inbox.handler());
    ASSERT_TRUE(sendHandOff(sock, "2\n"));
    EXPECT_EQ(inbox.await(2).size(), 2u);
    EXPECT_TRUE(S_ISSOCK(modeOf(sock)));
  }
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "keep me");
  EXPECT_FALSE(std::filesystem::exists(sock)) << "the listener removes its socket when it ends";
}

}  // namespace
}  // namespace ostrel
