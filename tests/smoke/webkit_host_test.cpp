// The bridge core over the WebKitGTK host, on the real engine and a real
// page, under a virtual X server: bound calls round-trip as data, run one at a time in call order
// (also across a nested loop), posted work keeps its order and waits for a
// running binding, forged messages are ignored and the view keeps its page.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/bridge/bridge.h"
#include "platform/linux/webkit_host.h"
#include "tests/smoke/gtk_loop.h"

namespace ostrel {
namespace {

// The page: runs the checks as soon as it loads, then reports one JSON text.
constexpr const char* kPage = R"HTML(<!doctype html><html><body style="background:#123456">
<script>
(async function () {
  location.hash = "#queue";  // the page's own fragments keep it the same page
  const out = {};
  out.echo = await echo("q\"b\\s\n<\/script>\u2028x", 1.5, {k: [1, 2]}, null);
  try { await fail("why"); out.fail = "resolved"; } catch (e) { out.fail = e; }
  try { await thrower(); out.thrower = "resolved"; } catch (e) { out.thrower = typeof e; }
  // A forged call (wrong key) must never reach the host.
  window.webkit.messageHandlers.ostrel.postMessage({key: "x", id: 9999, name: "record", args: '["forged"]'});
  const all = [slow(), record("b"), record("c")];
  out.ordered = await Promise.all(all);
  out.late = await late();
  out.unbound = typeof window.neverBound;
  out.types = [typeof echo, typeof record];
  await report(JSON.stringify(out));
  location.href = "file:///etc/hostname";  // must be refused
})();
</script></body></html>)HTML";

struct Fixture {
  std::unique_ptr<WebHost> host;
  std::vector<std::string> order;
  std::string report;
};

TEST(WebKitHost, BindingsPostingAndGuards) {
  Fixture f;
  f.host = createWebKitHost(WebHostOptions{});
  ASSERT_TRUE(f.host) << "no display?";
  WebHost& engine = *f.host;
  Bridge host(engine);

  host.bind("echo", [](const std::string& args, BindingReply r) { r.resolve(args); });
  host.bind("fail", [](const std::string&, BindingReply r) { r.reject("\"refused\""); });
  host.bind("thrower", [](const std::string&, BindingReply) { throw std::runtime_error("x"); });
  host.bind("record", [&](const std::string& args, BindingReply r) {
    f.order.push_back(args);
    r.resolve(args);
  });
  // Like a dialog: a nested loop, during which other calls and posted work
  // must wait.
  host.bind("slow", [&](const std::string&, BindingReply r) {
    f.order.push_back("slow-start");
    std::thread([&] { host.post([&] { f.order.push_back("posted"); }); }).join();
    pump(400);
    f.order.push_back("slow-end");
    r.resolve("\"slow\"");
  });
  // Answered later from another thread.
  host.bind("late", [&](const std::string&, BindingReply r) {
    std::thread([r] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      r.resolve("42");
    }).detach();
  });
  host.bind("report", [&](const std::string& args, BindingReply r) {
    f.report = args;
    r.resolve("null");
    // Leave time for the refused navigation before ending the loop.
    g_timeout_add(1500, +[](gpointer h) { static_cast<WebHost*>(h)->terminate(); return G_SOURCE_REMOVE; }, &engine);
  });

  char path[] = "/tmp/ostrel-host-test-XXXXXX.html";
  int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, kPage, strlen(kPage)), static_cast<ssize_t>(strlen(kPage)));
  close(fd);
  const std::string uri = std::string("file://") + path;

  // Posted from many threads' worth of work: order must hold.
  std::vector<int> postedOrder;
  std::thread poster([&] {
    for (int i = 0; i < 200; ++i) host.post([&, i] { postedOrder.push_back(i); });
  });
  poster.join();

  // Safety net: never hang the suite.
  g_timeout_add_seconds(90, +[](gpointer h) { static_cast<WebHost*>(h)->terminate(); return G_SOURCE_REMOVE; }, &engine);
  engine.navigate(uri);
  engine.run();
  unlink(path);

  ASSERT_EQ(postedOrder.size(), 200u);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(postedOrder[i], i);

  ASSERT_FALSE(f.report.empty()) << "the page never reported";
  // report's own argument is the JSON array holding the page's JSON text.
  const std::string& r = f.report;
  auto has = [&](const char* s) { return r.find(s) != std::string::npos; };
  // Arguments arrive as the JSON array text, and the echo comes back intact.
  // (JSON.stringify leaves U+2028 as it is.)
  EXPECT_TRUE(has(R"(\"echo\":[\"q\\\"b\\\\s\\n</script>)" "\u2028" R"(x\",1.5,{\"k\":[1,2]},null])"))
      << r;
  EXPECT_TRUE(has(R"(\"fail\":\"refused\")")) << r;
  EXPECT_TRUE(has(R"(\"thrower\":\"string\")")) << r;
  EXPECT_TRUE(has(R"(\"ordered\":[\"slow\",[\"b\"],[\"c\"]])")) << r;
  EXPECT_TRUE(has(R"(\"late\":42)")) << r;
  EXPECT_TRUE(has(R"(\"unbound\":\"undefined\")")) << r;
  EXPECT_TRUE(has(R"(\"types\":[\"function\",\"function\"])")) << r;

  // Calls made while "slow" ran wait for it and then run in call order; the
  // work posted meanwhile waits for the bound calls.
  const std::vector<std::string> want = {"slow-start", "slow-end", "[\"b\"]", "[\"c\"]",
                                         "posted"};
  EXPECT_EQ(f.order, want);

  auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(engine.nativeHandle())));
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view)), uri + "#queue");
}

}  // namespace
}  // namespace ostrel
