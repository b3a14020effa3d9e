// A running media server and a scratch folder of files for it to serve.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/server/media_server.h"
#include "http_client.h"

namespace ostrel::test {

class MediaServerTest : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

  // The media URL of `path` on the running server.
  static std::string url(const std::string& path) { return server().urlFor(path); }
  // The server's address with a hand-written target ("/file?path=...").
  static std::string base() { return "http://127.0.0.1:" + std::to_string(port()); }
  static int port() { return server().port; }
  static const std::string& token() { return server().token; }
  static MediaServer& server();
  static const std::filesystem::path& dir();

  // Writes `size` bytes (byte i is i mod 251) to dir()/name and returns the path.
  static std::string writeFile(const std::string& name, std::size_t size);
  // The contents writeFile gives bytes first..last.
  static std::string pattern(std::size_t first, std::size_t last);
};

}  // namespace ostrel::test
