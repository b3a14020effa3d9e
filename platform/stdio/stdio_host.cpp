#include "platform/stdio/stdio_host.h"

namespace ostrel {
namespace {

// The line protocol cannot carry a result laid out over several lines.
std::string oneLine(const std::string& json) {
  if (json.find_first_of("\r\n") == std::string::npos) return json;
  simdjson::dom::parser parser;
  simdjson::dom::element e;
  if (parser.parse(json).get(e)) return jsonQuote(json);
  return simdjson::minify(e);
}

}  // namespace

StdioHost::StdioHost(StdioChannel& channel) : channel_(channel) {
  channel_.start({
      .call = [this](StdioCall call) {
        post([this, call = std::move(call)] { dispatch(call); });
      },
      // Lines read before the end still run; then the loop ends.
      .end = [this] { post([this] { terminate(); }); },
  });
}

void StdioHost::bind(const std::string& name, BindingFn fn) { bindings_[name] = std::move(fn); }

void StdioHost::dispatch(const StdioCall& call) {
  auto it = bindings_.find(call.name);
  if (it == bindings_.end()) {
    channel_.writeLine("{\"id\":" + call.idJson + ",\"error\":" +
                       jsonQuote("unknown function: " + call.name) + "}");
    return;
  }
  std::string id = call.idJson;
  BindingReply reply{
      [this, id](const std::string& json) {
        channel_.writeLine("{\"id\":" + id + ",\"result\":" + oneLine(json) + "}");
      },
      [this, id](const std::string& json) {
        channel_.writeLine("{\"id\":" + id + ",\"error\":" + oneLine(json) + "}");
      },
  };
  try {
    it->second(call.argsJson, reply);
  } catch (const std::exception& e) {
    reply.reject(jsonQuote(std::string("native failure: ") + e.what()));
  } catch (...) {
    reply.reject(jsonQuote("native failure"));
  }
}

void StdioHost::eval(const std::string& script) {
  channel_.writeLine("{\"eval\":" + jsonQuote(script) + "}");
}

void StdioHost::post(std::function<void()> work) {
  {
    std::lock_guard lock(mu_);
    queue_.push_back(std::move(work));
  }
  cv_.notify_one();
}

void StdioHost::navigate(const std::string& url) {
  channel_.writeLine("{\"navigate\":" + jsonQuote(url) + "}");
}

void StdioHost::setHtml(const std::string& html) {
  channel_.writeLine("{\"html\":" + std::to_string(html.size()) + "}");
}

void StdioHost::run() {
  std::string names;
  for (const auto& [name, fn] : bindings_) names += (names.empty() ? "" : ",") + jsonQuote(name);
  channel_.writeLine("{\"running\":true,\"bindings\":[" + names + "]}");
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
  write("\"resize\",\"edge\":" + jsonQuote(resizeEdgeName(edge)));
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
  write("\"icon\",\"path\":" + jsonQuote(path));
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
  channel_.writeLine("{\"dialog\":\"folder\",\"title\":" + jsonQuote(title) + "}");
  return channel_.takeDialogAnswer().value_or("");
}

std::string StdioDialogs::chooseFile(const std::string& title,
                                     const std::vector<FileFilter>& filters) {
  std::string list;
  for (const FileFilter& f : filters) {
    std::string patterns;
    for (const std::string& p : f.patterns) patterns += (patterns.empty() ? "" : ",") + jsonQuote(p);
    list += (list.empty() ? "" : ",") + std::string("{\"name\":") + jsonQuote(f.name) +
            ",\"patterns\":[" + patterns + "]}";
  }
  channel_.writeLine("{\"dialog\":\"file\",\"title\":" + jsonQuote(title) + ",\"filters\":[" +
                     list + "]}");
  return channel_.takeDialogAnswer().value_or("");
}

// ---- desktop hand-offs ----

void StdioShell::openWithDefault(const std::string& path) {
  channel_.writeLine("{\"shell\":\"open\",\"path\":" + jsonQuote(path) + "}");
}

void StdioShell::openUrl(const std::string& url) {
  channel_.writeLine("{\"shell\":\"url\",\"url\":" + jsonQuote(url) + "}");
}

void StdioShell::showInFileManager(const std::string& path) {
  channel_.writeLine("{\"shell\":\"show\",\"path\":" + jsonQuote(path) + "}");
}

}  // namespace ostrel
