#include "platform/stdio/stdio_host.h"

#include "app/bridge/bridge.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace ostrel {
namespace {

// Feeds `input` to a stdio host and answers everything it wrote once the
// loop has ended. `setup` binds functions before the loop runs.
std::string runHost(const std::string& input, std::function<void(Bridge&, StdioDialogs&)> setup) {
  int in[2], out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  std::FILE* inFile = fdopen(in[0], "r");
  std::FILE* outFile = fdopen(out[1], "w");
  std::string written;
  std::thread drain([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) written.append(buf, size_t(n));
  });
  {
    StdioChannel channel(inFile, outFile);
    StdioHost host(channel);
    StdioDialogs dialogs(channel);
    Bridge bridge(host);
    setup(bridge, dialogs);
    EXPECT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size()));
    close(in[1]);
    host.run();
  }
  std::fclose(outFile);
  drain.join();
  return written;
}

TEST(StdioHost, CallsRunInOrderAndAnswerByIdThenEndOfInputEnds) {
  std::string out = runHost(
      "{\"id\":1,\"name\":\"twice\",\"args\":[21]}\n"
      "{\"id\":\"b\",\"name\":\"missing\"}\n"
      "garbage\n"
      "{\"id\":3,\"name\":\"twice\",\"args\":[2]}\n",
      [](Bridge& host, StdioDialogs&) {
        host.bind("twice", [&host](const std::string& args, BindingReply reply) {
          host.eval("window.seen(" + args + ")");
          reply.resolve(std::to_string(2 * std::stoi(args.substr(1))));
        });
      });
  // The reader answers a bad line at once, so it may come before or after
  // the loop's own lines; the rest keeps its order.
  const std::string bad = "{\"error\":\"not a JSON object: garbage\"}\n";
  size_t at = out.find(bad);
  ASSERT_NE(at, std::string::npos) << out;
  out.erase(at, bad.size());
  EXPECT_EQ(out,
            "{\"running\":true,\"bindings\":[\"twice\"]}\n"
            "{\"eval\":\"window.seen([21])\"}\n"
            "{\"id\":1,\"result\":42}\n"
            "{\"id\":\"b\",\"error\":\"unknown function: missing\"}\n"
            "{\"eval\":\"window.seen([2])\"}\n"
            "{\"id\":3,\"result\":4}\n");
}

TEST(StdioHost, DialogsAnswerFromTheQueueAndQuitStops) {
  std::string out = runHost(
      "{\"dialog\":\"/music/a b\"}\n"
      "{\"id\":1,\"name\":\"pick\"}\n"
      "{\"id\":2,\"name\":\"pick\"}\n"
      "{\"quit\":true}\n"
      "{\"id\":3,\"name\":\"pick\"}\n",
      [](Bridge& host, StdioDialogs& dialogs) {
        host.bind("pick", [&dialogs](const std::string&, BindingReply reply) {
          reply.resolve(jsonString(dialogs.chooseDirectory("Select Folder")));
        });
      });
  EXPECT_EQ(out,
            "{\"running\":true,\"bindings\":[\"pick\"]}\n"
            "{\"dialog\":\"folder\",\"title\":\"Select Folder\"}\n"
            "{\"id\":1,\"result\":\"/music/a b\"}\n"
            "{\"dialog\":\"folder\",\"title\":\"Select Folder\"}\n"
            "{\"id\":2,\"result\":\"\"}\n");
}

}  // namespace
}  // namespace ostrel
