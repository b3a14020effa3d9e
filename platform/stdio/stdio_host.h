#pragma once
// The web-view host, main window and dialogs over JSON lines (see
// stdio_channel.h for the input lines). There is no page: every script the
// host evaluates is written out, window operations are written out, and
// dialogs answer from the queue the caller fills.
//
// Output lines, one JSON object each:
//   {"running":true,"bindings":[names]}    the loop has started; every bound name
//   {"id":N,"result":<json>}               a bound call resolved
//   {"id":N,"error":<json>}                a bound call rejected (bad arguments,
//                                          unknown name: the error is a text)
//   {"eval":"<script>"}                    a script evaluated in the page
//   {"navigate":"<url>"}, {"html":<bytes>} the page loaded by URL / as text
//   {"window":"<operation>",...}           minimize, maximize, restore, drag,
//                                          resize (+"edge"), video_fs (+"on"),
//                                          frameless, icon (+"path"), hide, show, close
//   {"dialog":"folder"|"file","title":..}  a dialog opened (its answer is taken
//                                          from the queue)
//   {"shell":"open"|"url"|"show",...}      a hand-off to the desktop (+"path"/"url")
//
// Threading: run() is the window thread. Calls and posted work run there
// one at a time in arrival order; post() and terminate() work from any thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <vector>
#include <mutex>
#include <string>

#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/stdio/stdio_channel.h"
#include "platform/webhost.h"
#include "platform/window.h"

namespace ostrel {

class StdioHost : public WebHost {
 public:
  explicit StdioHost(StdioChannel& channel);
  void setMessageHandler(std::function<void(PageMessage)> handler) override;
  // Input lines carry no key: the caller on stdin is the page, so each call
  // is stamped with the run's key.
  void setPageGlue(const PageGlue& glue) override;
  // Answers are result/error lines, not scripts.
  bool answer(const std::string& id, bool ok, const std::string& json) override;
  void eval(const std::string& script) override;
  void post(std::function<void()> work) override;
  void navigate(const std::string& url) override;
  void setHtml(const std::string& html) override;
  void run() override;
  void terminate() override;
  void* nativeHandle() override { return nullptr; }

 private:
  StdioChannel& channel_;
  std::function<void(PageMessage)> onMessage_;  // window thread only
  std::string key_;
  std::vector<std::string> names_;
  std::string start_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool ended_ = false;
};

class StdioWindow : public MainWindow {
 public:
  explicit StdioWindow(StdioChannel& channel) : channel_(channel) {}
  void makeFrameless() override;
  void minimize() override;
  void toggleMaximize() override;
  bool isMaximized() override { return maximized_; }
  void beginDrag() override;
  void beginResize(ResizeEdge edge) override;
  void setVideoFullscreen(bool on) override;
  bool setIcon(const std::string& path) override;
  void hide() override;
  void showAndFocus() override;
  void close() override;
  void setCloseRequestHandler(std::function<bool()> handler) override;
  void setSessionEndHandler(std::function<void()> handler) override;
  // There are no monitors here: the line tells the geometry the window
  // would open with (the saved one, else the preferred size).
  void restoreGeometry(const std::optional<WindowGeometry>& saved) override;
  void setGeometryHandler(std::function<void(const WindowGeometry&)>) override {}

  // Ends the loop on close(); set by the entry file.
  std::function<void()> onClosed;

 private:
  void write(const std::string& fields);
  StdioChannel& channel_;
  bool maximized_ = false;
  bool videoFullscreen_ = false;
  bool wasMaximized_ = false;
  std::function<bool()> closeRequest_;
  std::function<void()> sessionEnd_;
};

class StdioDialogs : public Dialogs {
 public:
  explicit StdioDialogs(StdioChannel& channel) : channel_(channel) {}
  std::string chooseDirectory(const std::string& title) override;
  std::string chooseFile(const std::string& title,
                         const std::vector<FileFilter>& filters) override;
  std::string chooseSaveFile(const std::string& title, const std::string& suggestedName,
                             const std::vector<FileFilter>& filters) override;

 private:
  StdioChannel& channel_;
};

class StdioShell : public DesktopShell {
 public:
  explicit StdioShell(StdioChannel& channel) : channel_(channel) {}
  void openWithDefault(const std::string& path) override;
  void openUrl(const std::string& url) override;
  bool showInFileManager(const std::string& path) override;

 private:
  StdioChannel& channel_;
};

}  // namespace ostrel
