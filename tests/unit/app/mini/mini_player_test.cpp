// The mini player's rules with stand-in views and windows: one window at a
// time (a second open raises it), the state it hands out, the relayed
// actions, and who is told when the window closes.
#include "app/mini/mini_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace ostrel {
namespace {

// A view engine that keeps the glue it was given and the scripts evaluated
// in it; answers to calls are kept apart from the scripts. Posted work waits
// until the test runs it (the window thread's next turn).
struct FakeView : WebHost {
  std::function<void(PageMessage)> handler;
  PageGlue glue;
  std::vector<std::string> scripts;
  std::deque<std::function<void()>>* queue = nullptr;
  std::string html;
  std::string lastAnswer;
  void setMessageHandler(std::function<void(PageMessage)> h) override { handler = std::move(h); }
  void setPageGlue(const PageGlue& g) override { glue = g; }
  bool answer(const std::string&, bool ok, const std::string& json) override {
    lastAnswer = (ok ? "resolve:" : "reject:") + json;
    return true;
  }
  void eval(const std::string& s) override { scripts.push_back(s); }
  void post(std::function<void()> w) override { queue->push_back(std::move(w)); }
  void navigate(const std::string&) override {}
  void setHtml(const std::string& h) override { html = h; }
  void run() override {}
  void terminate() override {}
  void* nativeHandle() override { return nullptr; }

  bool bound(const std::string& name) const {
    return std::find(glue.names.begin(), glue.names.end(), name) != glue.names.end();
  }
  // Calls a bound name as the page would; answers "resolve:<json>" or "reject:<json>".
  std::string call(const std::string& name, const std::string& args) {
    lastAnswer.clear();
    handler(PageMessage{glue.key, "1", name, args, 0});
    return lastAnswer;
  }
};

struct FakeWindow : FloatingWindow {
  int* raises;
  int* drags;
  bool open = true;
  std::function<void()> closed;
  FakeWindow(int* r, int* d) : raises(r), drags(d) {}
  void raise() override { ++*raises; }
  void beginDrag() override { ++*drags; }
  void close() override { open = false; }
  void setClosedHandler(std::function<void()> h) override { closed = std::move(h); }
  bool isOpen() const override { return open; }
};

class MiniPlayerTest : public ::testing::Test {
 protected:
  MiniPlayerTest() {
    main.queue = &queue;
    MiniViewFactory factory;
    factory.makeView = [this](const WebHostOptions& o) -> std::unique_ptr<WebHost> {
      options.push_back(o);
      auto v = std::make_unique<FakeView>();
      v->queue = &queue;
      view = v.get();
      return v;
    };
    factory.makeWindow = [this](WebHost&, int w, int h) -> std::unique_ptr<FloatingWindow> {
      size = {w, h};
      auto f = std::make_unique<FakeWindow>(&raises, &drags);
      window = f.get();
      return f;
    };
    mainBridge = std::make_unique<Bridge>(main);
    mini = std::make_unique<MiniPlayer>(*mainBridge, factory, "<p>mini</p>");
    mini->bindMainView();
  }
  void runPosted() {
    while (!queue.empty()) {
      auto w = std::move(queue.front());
      queue.pop_front();
      w();
    }
  }
  void openNow() {
    main.call("openMiniPlayer", "[]");
    runPosted();
  }
  // The window manager ends the window (its end is reported after it).
  void endWindow() {
    window->open = false;
    auto closed = window->closed;
    closed();
  }

  std::deque<std::function<void()>> queue;
  FakeView main;
  std::unique_ptr<Bridge> mainBridge;
  FakeView* view = nullptr;
  FakeWindow* window = nullptr;
  std::vector<WebHostOptions> options;
  std::pair<int, int> size;
  int raises = 0;
  int drags = 0;
  std::unique_ptr<MiniPlayer> mini;
};

TEST_F(MiniPlayerTest, OpensOnceThenRaises) {
  EXPECT_EQ(main.call("openMiniPlayer", "[]"), "resolve:null");
  EXPECT_EQ(options.size(), 0u) << "built after the call has answered";
  runPosted();
  ASSERT_EQ(options.size(), 1u);
  EXPECT_EQ(options[0].title, "Ostrel Mini Player");
  EXPECT_EQ(size, std::make_pair(330, 380));
  EXPECT_EQ(view->html, "<p>mini</p>");
  for (const char* name : {"getMiniState", "miniAction", "miniClose", "miniDrag"})
    EXPECT_TRUE(view->bound(name)) << name;
  openNow();
  EXPECT_EQ(options.size(), 1u) << "no second window";
  EXPECT_EQ(raises, 1);
}

TEST_F(MiniPlayerTest, StateIsKeptAndHandedOutAsText) {
  openNow();
  EXPECT_EQ(view->call("getMiniState", "[]"), R"(resolve:"{}")");
  main.call("pushMiniState", R"(["{\"title\":\"A\"}"])");
  main.call("pushMiniState", R"([""])");  // ignored
  EXPECT_EQ(view->call("getMiniState", "[]"), R"(resolve:"{\"title\":\"A\"}")");
  EXPECT_EQ(mini->state(), R"({"title":"A"})");
}

TEST_F(MiniPlayerTest, ActionsAreRelayedToTheMainPage) {
  openNow();
  struct Row { const char* args; const char* script; };
  const Row rows[] = {
      {R"(["toggle"])", "togglePlay()"},
      {R"(["mute", 5])", "toggleMute()"},
      {R"(["seek", 83.25, 1, 2])", "seek(83.25)"},
      {R"(["volume", 0.5])", "setVolume(0.5)"},
      {R"(["seek"])", "seek(0)"},
  };
  for (const Row& r : rows) {
    main.scripts.clear();
    EXPECT_EQ(view->call("miniAction", r.args), "resolve:null") << r.args;
    EXPECT_TRUE(main.scripts.empty()) << "posted, not evaluated inside the call";
    runPosted();
    EXPECT_EQ(main.scripts, std::vector<std::string>{r.script}) << r.args;
  }
  main.scripts.clear();
  EXPECT_EQ(view->call("miniAction", R"(["eval", 1])"), "resolve:null");
  for (const char* bad : {"[]", R"([1])", R"(["seek", "x"])", "{}"})
    EXPECT_EQ(view->call("miniAction", bad).rfind("reject:", 0), 0u) << bad;
  runPosted();
  EXPECT_TRUE(main.scripts.empty());
  view->call("miniDrag", "[]");
  EXPECT_EQ(drags, 1);
}

TEST_F(MiniPlayerTest, WhoIsToldOfAClose) {
  // From its own button: the main page is told, the window closes.
  openNow();
  view->call("miniClose", "[]");
  runPosted();
  EXPECT_FALSE(window->open);
  EXPECT_EQ(main.scripts, std::vector<std::string>{"if(window.onMiniClosed)window.onMiniClosed()"});
  endWindow();
  EXPECT_FALSE(mini->isOpen());

  // From the main page: nobody is told.
  main.scripts.clear();
  openNow();
  main.call("closeMiniPlayer", "[]");
  endWindow();
  runPosted();
  EXPECT_TRUE(main.scripts.empty());

  // By the window manager: the main page hears of it, so its button goes out.
  openNow();
  endWindow();
  runPosted();
  EXPECT_EQ(main.scripts, std::vector<std::string>{"if(window.onMiniClosed)window.onMiniClosed()"});

  // The state outlives the windows; a new open builds a new one.
  openNow();
  EXPECT_EQ(options.size(), 4u);
  EXPECT_TRUE(mini->isOpen());
}

TEST_F(MiniPlayerTest, NoViewNothingOpens) {
  MiniPlayer bare(*mainBridge, MiniViewFactory{}, "");
  bare.open();
  runPosted();
  EXPECT_FALSE(bare.isOpen());
}

}  // namespace
}  // namespace ostrel
