#pragma once
// The mini player window: a second web view with its own small page, kept
// above other windows in the screen's bottom-right corner. It holds no
// player: the main page pushes its state as opaque JSON text, the mini page
// polls it, and the mini page's actions are relayed into the main page as
// calls of its playback functions.
//
// The mini page is loaded from memory (no temporary file), and the view
// has a bridge core of its own over its own engine, on the window thread
// like the main view: GTK has one GUI thread, so
// the mini view's calls are answered there too, each in turn.
//
// Threading: everything on the window thread.

#include <memory>
#include <string>
#include <string_view>

#include "app/bridge/bridge.h"
#include "platform/floating_window.h"
#include "platform/webhost.h"

namespace ostrel {

struct MiniViewFactory {
  std::function<std::unique_ptr<WebHost>(const WebHostOptions&)> makeView;
  std::function<std::unique_ptr<FloatingWindow>(WebHost&, int width, int height)> makeWindow;
};

class MiniPlayer {
 public:
  // `mainView` receives the relayed actions; `pageHtml` is the mini page.
  MiniPlayer(Bridge& mainView, MiniViewFactory factory, std::string pageHtml);
  ~MiniPlayer();  // closes the window

  // Binds openMiniPlayer, closeMiniPlayer and pushMiniState into the main view.
  void bindMainView();

  // Opens the window (built right after the current call), or raises it.
  void open();
  // Closes the window without telling the main page (it asked itself).
  void close();
  // Keeps `text` as the state the mini page reads; empty text is ignored.
  void setState(std::string text);
  const std::string& state() const { return state_; }
  bool isOpen() const;

 private:
  struct Window;
  void build();
  void bindMiniView(Bridge& view);
  void relay(std::string_view action, double number);
  void closeFromPage();
  void retire(bool tellMainPage);
  void forget(Window* gone, bool wasCurrent);

  Bridge& main_;
  MiniViewFactory factory_;
  std::string pageHtml_;
  std::string state_ = "{}";
  std::unique_ptr<Window> current_;
  std::vector<std::unique_ptr<Window>> closing_;  // closed, waiting for their end
  bool buildPosted_ = false;
  std::shared_ptr<MiniPlayer*> self_;  // posted work holds a weak copy
};

}  // namespace ostrel
