#include "platform/stdio/stdio_channel.h"

#include <simdjson.h>

#include "backend/json/json_writer.h"

#include <cstdlib>

namespace ostrel {

StdioChannel::StdioChannel(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}

StdioChannel::~StdioChannel() {
  // The reader blocks in a read that cannot be interrupted portably; the
  // process ends around it.
  if (reader_.joinable()) reader_.detach();
}

void StdioChannel::start(Handlers handlers) {
  handlers_ = std::move(handlers);
  reader_ = std::thread([this] { readLoop(); });
}

void StdioChannel::writeLine(std::string_view json) {
  std::lock_guard lock(outMu_);
  std::fwrite(json.data(), 1, json.size(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void StdioChannel::readLoop() {
  char* buf = nullptr;
  size_t cap = 0;
  ssize_t n;
  while ((n = getline(&buf, &cap, in_)) >= 0) {
    std::string_view line(buf, size_t(n));
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    if (!handleLine(line)) break;
  }
  std::free(buf);
  endInput();
}

void StdioChannel::endInput() {
  {
    std::lock_guard lock(dialogMu_);
    if (inputEnded_) return;
    inputEnded_ = true;
  }
  dialogCv_.notify_all();
  if (handlers_.end) handlers_.end();
}

namespace {

// The start of an unreadable line, for its error: enough to recognise it,
// never the whole of a line that may be megabytes long. At most 200
// characters, cut between two characters of UTF-8.
std::string excerpt(std::string_view line) {
  constexpr size_t kMost = 200;
  if (line.size() <= kMost) return std::string(line);
  size_t cut = kMost - 1;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  return std::string(line.substr(0, cut)) + "\u2026";
}

}  // namespace

bool StdioChannel::handleLine(std::string_view line) {
  simdjson::dom::object obj;
  if (parser_.parse(line.data(), line.size()).get_object().get(obj)) {
    writeLine("{\"error\":" + jsonString("not a JSON object: " + excerpt(line)) + "}");
    return true;
  }
  std::string_view answer;
  if (!obj["dialog"].get_string().get(answer)) {
    {
      std::lock_guard lock(dialogMu_);
      dialogAnswers_.emplace_back(answer);
    }
    dialogCv_.notify_all();
    return true;
  }
  bool quit = false;
  if (!obj["quit"].get_bool().get(quit) && quit) return false;
  StdioCall call;
  simdjson::dom::element id, args;
  std::string_view name;
  if (obj["id"].get(id) || !(id.is_number() || id.is_string()) ||
      obj["name"].get_string().get(name)) {
    writeLine("{\"error\":" + jsonString("expected {\"id\",\"name\",\"args\"}: " +
                                        excerpt(line)) + "}");
    return true;
  }
  call.idJson = simdjson::minify(id);
  call.name = std::string(name);
  if (obj["args"].get(args)) {
    call.argsJson = "[]";
  } else if (!args.is_array()) {
    writeLine("{\"id\":" + call.idJson + ",\"error\":\"args must be an array\"}");
    return true;
  } else {
    call.argsJson = simdjson::minify(args);
  }
  if (handlers_.call) handlers_.call(std::move(call));
  return true;
}

std::optional<std::string> StdioChannel::takeDialogAnswer() {
  std::unique_lock lock(dialogMu_);
  dialogCv_.wait(lock, [this] { return !dialogAnswers_.empty() || inputEnded_; });
  if (dialogAnswers_.empty()) return std::nullopt;
  std::string answer = std::move(dialogAnswers_.front());
  dialogAnswers_.pop_front();
  return answer;
}

}  // namespace ostrel
