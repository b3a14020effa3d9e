#include "server_fixture.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace ostrel::test {
namespace {

std::unique_ptr<MediaServer> gServer;
std::filesystem::path gDir;

}  // namespace

void MediaServerTest::SetUpTestSuite() {
  char templ[] = "/tmp/ostrel-media-test-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  gDir = templ;
  // The HTTP layer is tested on scratch files; the library gate has its own test.
  gServer = std::make_unique<MediaServer>(startMediaServer({.anyFile = true}));
  ASSERT_TRUE(gServer->running());
}

void MediaServerTest::TearDownTestSuite() {
  gServer.reset();
  std::error_code ec;
  std::filesystem::remove_all(gDir, ec);
}

MediaServer& MediaServerTest::server() { return *gServer; }
const std::filesystem::path& MediaServerTest::dir() { return gDir; }

std::string MediaServerTest::pattern(std::size_t first, std::size_t last) {
  std::string out;
  for (std::size_t i = first; i <= last; ++i) out.push_back(static_cast<char>(i % 251));
  return out;
}

std::string MediaServerTest::writeFile(const std::string& name, std::size_t size) {
  std::string path = (gDir / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size > 0) out << pattern(0, size - 1);
  return path;
}

}  // namespace ostrel::test
