#include "platform/stdio/stdio_host.h"

namespace ostrel {
namespace {

// The line protocol cannot carry a result laid out over several lines.
std::string oneLine(const std::string& json) {
  if (json.find_first_of("\r\n") == std::string::npos) return json;
  simdjson::dom::parser parser;
  simdjson::dom::element e;
  if (parser.parse(json).get(e)) return jsonString(json);
  return simdjson::minify(e);
}

std::string filterList(const std::vector<FileFilter>& filters) {
  std::string list;
  for (const FileFilter& f : filters) {
    std::string patterns;
    for (const std::string& p : f.patterns) patterns += (patterns.empty() ? "" : ",") + jsonString(p);
    list += (list.empty() ? "" : ",") + std::string("{\"name\":") + jsonString(f.name) +
            ",\"patterns\":[" + patterns + "]}";
  }
  return list;
}

}  // namespace

StdioHost::StdioHost(StdioChannel& channel) : channel_(channel) {
  channel_.start({
      .call = [this](StdioCall call) {
        post([this, call = std::move(call)] {
          if (onMessage_)
            onMessage_(PageMessage{key_, std::move(call.idJson), std::move(call.name),
                                   std::move(call.argsJson), 0});
        });
      },
      // Lines read before the end still run; then the loop ends.
      .end = [this] { post([this] { terminate(); }); },
  });
}

void StdioHost::setMessageHandler(std::function<void(PageMessage)> handler) {
  onMessage_ = std::move(handler);
}

void StdioHost::setPageGlue(const PageGlue& glue) {
  key_ = glue.key;
  names_ = glue.names;
  start_ = glue.start;
}

bool StdioHost::answer(const std::string& id, bool ok, const std::string& json) {
  channel_.writeLine("{\"id\":" + id + (ok ? ",\"result\":" : ",\"error\":") + oneLine(json) +
                     "}");
  return true;
}

void StdioHost::eval(const std::string& script) {
  channel_.writeLine("{\"eval\":" + jsonString(script) + "}");
}

void StdioHost::post(std::function<void()> work) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(work));
  }
  cv_.notify_one();
}

void StdioHost::navigate(const std::string& url) {
  channel_.writeLine("{\"navigate\":" + jsonString(url) + "}");
}

void StdioHost::setHtml(const std::string& html) {
  channel_.writeLine("{\"html\":" + std::to_string(html.size()) + "}");
}

void StdioHost::run() {
  std::string names;
  for (const auto& name : names_) names += (names.empty() ? "" : ",") + jsonString(name);
  // A page driven through this host runs `start` before its own script,
  // as the window's page does.
  const std::string start = start_.empty() ? "" : ",\"start\":" + jsonString(start_);
  channel_.writeLine("{\"running\":true,\"bindings\":[" + names + "]" + start + "}");
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [this] { return ended_ || !queue_.empty(); });
      if (ended_) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

void StdioHost::terminate() {
  {
    std::lock_guard lock(mu_);
    ended_ = true;
  }
  cv_.notify_all();
}

// ---- window ----

void StdioWindow::write(const std::string& fields) {
  channel_.writeLine("{\"window\":" + fields + "}");
}

void StdioWindow::makeFrameless() { write("\"frameless\""); }
void StdioWindow::minimize() { write("\"minimize\""); }

void StdioWindow::toggleMaximize() {
  maximized_ = !maximized_;
  write(maximized_ ? "\"maximize\"" : "\"restore\"");
}

void StdioWindow::beginDrag() { write("\"drag\""); }

void StdioWindow::beginResize(ResizeEdge edge) {
  write("\"resize\",\"edge\":" + jsonString(resizeEdgeName(edge)));
}

void StdioWindow::setVideoFullscreen(bool on) {
  if (on == videoFullscreen_) return;
  videoFullscreen_ = on;
  if (on) {
    wasMaximized_ = maximized_;
    write("\"video_fs\",\"on\":true");
  } else {
    write(std::string("\"video_fs\",\"on\":false,\"restore\":") +
          (wasMaximized_ ? "\"maximized\"" : "\"rectangle\""));
  }
}

bool StdioWindow::setIcon(const std::string& path) {
  write("\"icon\",\"path\":" + jsonString(path));
  return true;
}

void StdioWindow::hide() { write("\"hide\""); }
void StdioWindow::showAndFocus() { write("\"show\""); }

void StdioWindow::close() {
  write("\"close\"");
  if (onClosed) onClosed();
}

void StdioWindow::setCloseRequestHandler(std::function<bool()> handler) {
  closeRequest_ = std::move(handler);
}

void StdioWindow::setSessionEndHandler(std::function<void()> handler) {
  sessionEnd_ = std::move(handler);
}

void StdioWindow::restoreGeometry(const std::optional<WindowGeometry>& saved) {
  const WindowGeometry g = placeWindow(saved, {}, 0);
  write("\"place\",\"x\":" + std::to_string(g.rect.x) + ",\"y\":" + std::to_string(g.rect.y) +
        ",\"width\":" + std::to_string(g.rect.width) + ",\"height\":" +
        std::to_string(g.rect.height) + ",\"maximized\":" + (g.maximized ? "true" : "false"));
}

// ---- dialogs ----

std::string StdioDialogs::chooseDirectory(const std::string& title) {
  channel_.writeLine("{\"dialog\":\"folder\",\"title\":" + jsonString(title) + "}");
  return channel_.takeDialogAnswer().value_or("");
}

std::string StdioDialogs::chooseFile(const std::string& title,
                                     const std::vector<FileFilter>& filters) {
  channel_.writeLine("{\"dialog\":\"file\",\"title\":" + jsonString(title) + ",\"filters\":[" +
                     filterList(filters) + "]}");
  return channel_.takeDialogAnswer().value_or("");
}

std::string StdioDialogs::chooseSaveFile(const std::string& title, const std::string& suggestedName,
                                         const std::vector<FileFilter>& filters) {
  channel_.writeLine("{\"dialog\":\"save\",\"title\":" + jsonString(title) + ",\"name\":" +
                     jsonString(suggestedName) + ",\"filters\":[" + filterList(filters) + "]}");
  return channel_.takeDialogAnswer().value_or("");
}

// ---- desktop hand-offs ----

void StdioShell::openWithDefault(const std::string& path) {
  channel_.writeLine("{\"shell\":\"open\",\"path\":" + jsonString(path) + "}");
}

void StdioShell::openUrl(const std::string& url) {
  channel_.writeLine("{\"shell\":\"url\",\"url\":" + jsonString(url) + "}");
}

// The line's reader stands in for the file manager: it always takes it.
bool StdioShell::showInFileManager(const std::string& path) {
  channel_.writeLine("{\"shell\":\"show\",\"path\":" + jsonString(path) + "}");
  return true;
}

}  // namespace ostrel
