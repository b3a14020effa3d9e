#include "app/mini/mini_player.h"

#include <simdjson.h>

#include <algorithm>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "app/mini/mini_relay.h"

namespace ostrel {

constexpr int kMiniWidth = 330;
constexpr int kMiniHeight = 380;

// One mini window: its view and the window around it.
struct MiniPlayer::Window {
  std::unique_ptr<WebHost> view;
  std::unique_ptr<Bridge> bridge;  // the same core as the main page's, over this view
  std::unique_ptr<FloatingWindow> frame;
};

MiniPlayer::MiniPlayer(Bridge& mainView, MiniViewFactory factory, std::string pageHtml)
    : main_(mainView),
      factory_(std::move(factory)),
      pageHtml_(std::move(pageHtml)),
      self_(std::make_shared<MiniPlayer*>(this)) {}

MiniPlayer::~MiniPlayer() {
  self_.reset();
  // Whatever is still open goes with the player, frame before view.
  for (auto& w : closing_) w->frame.reset();
  if (current_) current_->frame.reset();
}

bool MiniPlayer::isOpen() const { return current_ && current_->frame && current_->frame->isOpen(); }

void MiniPlayer::bindMainView() {
  bindJson<>(main_, "openMiniPlayer", [this] {
    open();
    return kNullResult;
  });
  bindJson<>(main_, "closeMiniPlayer", [this] {
    close();
    return kNullResult;
  });
  bindJson<std::string>(main_, "pushMiniState", [this](const std::string& text) {
    setState(text);
    return kNullResult;
  });
}

void MiniPlayer::open() {
  if (current_) {
    if (current_->frame) current_->frame->raise();
    return;
  }
  // Built right after the call that asked, so that call answers at once.
  if (buildPosted_ || !factory_.makeView || !factory_.makeWindow) return;
  buildPosted_ = true;
  std::weak_ptr<MiniPlayer*> weak = self_;
  main_.post([weak] {
    if (auto self = weak.lock()) (*self)->build();
  });
}

void MiniPlayer::build() {
  buildPosted_ = false;
  if (current_) return;
  WebHostOptions options;
  options.title = "Ostrel Mini Player";
  options.width = kMiniWidth;
  options.height = kMiniHeight;
  auto window = std::make_unique<Window>();
  window->view = factory_.makeView(options);
  if (!window->view) return;  // nothing opens; the main page is not told
  window->frame = factory_.makeWindow(*window->view, kMiniWidth, kMiniHeight);
  if (!window->frame) return;
  Window* raw = window.get();
  std::weak_ptr<MiniPlayer*> weak = self_;
  window->frame->setClosedHandler([weak, raw] {
    if (auto self = weak.lock()) (*self)->forget(raw, (*self)->current_.get() == raw);
  });
  window->bridge = std::make_unique<Bridge>(*window->view);
  bindMiniView(*window->bridge);
  current_ = std::move(window);
  current_->view->setHtml(pageHtml_);
}

// The mini page's four calls. Each runs on the window thread, in turn.
void MiniPlayer::bindMiniView(Bridge& view) {
  bindJson<>(view, "getMiniState", [this] { return jsonString(state_); });
  view.bind("miniAction", [this](const std::string& argsJson, BindingReply reply) {
    // An action text, then any number of numbers; the first number counts.
    simdjson::dom::parser parser;
    simdjson::dom::array args;
    std::string action;
    double number = 0;
    std::string error;
    if (parser.parse(argsJson).get_array().get(args) || args.size() == 0) {
      error = "expected an action";
    } else {
      size_t i = 0;
      for (simdjson::dom::element v : args) {
        double value = 0;
        error = i == 0 ? argumentError(i, decodeArg(v, action))
                       : argumentError(i, decodeArg(v, value));
        if (!error.empty()) break;
        if (i == 1) number = value;
        ++i;
      }
    }
    if (!error.empty()) {
      reply.reject(jsonString(rejection::badArguments("miniAction", error)));
      return;
    }
    relay(action, number);
    reply.resolve(kNullResult);
  });
  bindJson<>(view, "miniClose", [this] {
    closeFromPage();
    return kNullResult;
  });
  bindJson<>(view, "miniDrag", [this] {
    if (current_ && current_->frame) current_->frame->beginDrag();
    return kNullResult;
  });
}

void MiniPlayer::relay(std::string_view action, double number) {
  auto script = miniActionScript(action, number);
  if (!script) return;
  main_.postEval(std::move(*script));
}

void MiniPlayer::setState(std::string text) {
  if (!text.empty()) state_ = std::move(text);
}

void MiniPlayer::close() { retire(false); }

void MiniPlayer::closeFromPage() { retire(true); }

// Takes the current window out of service and closes it; its end is
// awaited in `closing_`.
void MiniPlayer::retire(bool tellMainPage) {
  if (tellMainPage) {
    main_.postEval(kMiniClosedScript);
  }
  if (!current_) return;
  closing_.push_back(std::move(current_));
  if (closing_.back()->frame) closing_.back()->frame->close();
}

// A window has ended. When it was the current one, it was closed from
// outside (the window manager): the main page hears of it, so its button
// does not stay lit for a window that is gone.
void MiniPlayer::forget(Window* gone, bool wasCurrent) {
  if (wasCurrent) {
    retire(true);
  }
  auto it = std::find_if(closing_.begin(), closing_.end(), [gone](const auto& w) { return w.get() == gone; });
  if (it == closing_.end()) return;
  // Frame first: it belongs to the view's window.
  (*it)->frame.reset();
  closing_.erase(it);
}

}  // namespace ostrel
