// Text files the user picks through the platform's choosers: exports saved
// where the user says, and files read for an import.

#include <sys/stat.h>

#include <simdjson.h>

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"
#include "backend/util/atomic_file.h"

namespace ostrel {
namespace {

// More than any library backup; anything larger is not what the page asked for.
constexpr off_t kMaxReadText = 512LL << 20;

bool endsWithNoCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != end[i]) return false;
  }
  return true;
}

// The name offered in the chooser is a name, never a path into a folder.
std::string fileNameOnly(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  if (name.empty() || name == "." || name == "..") name = "Untitled";
  return name;
}

std::vector<FileFilter> saveFilters(const std::string& name) {
  if (endsWithNoCase(name, ".json")) return {{"JSON Files", {"*.json"}}};
  return {};
}

// "*.json;*.txt" -> {"*.json", "*.txt"}; an empty list offers every file.
std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from <= patterns.size()) {
    size_t end = patterns.find(';', from);
    if (end == std::string::npos) end = patterns.size();
    if (end > from) out.push_back(patterns.substr(from, end - from));
    from = end + 1;
  }
  if (out.empty()) out.push_back("*");
  return out;
}

// {"path": ..., "text": ...}, or {"error": ...} when the file is not a
// regular file of UTF-8 text of a sane size.
std::string readTextAnswer(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return errorResult("not a file");
  if (st.st_size > kMaxReadText) return errorResult("the file is too large");
  std::string text;
  if (!readWholeFile(path, text)) return errorResult("the file could not be read");
  if (!simdjson::validate_utf8(text.data(), text.size())) return errorResult("not a text file");
  std::string out;
  JsonWriter(out, false).beginObject().member("path", path).member("text", text).endObject();
  return out;
}

}  // namespace

void bindTextFiles(AppContext& app) {
  // The chooser runs on the window thread (modal over the window); the
  // file is written on the pool once one is chosen.
  app.host.bind("saveTextFile", [&app](const std::string& argsJson, BindingReply reply) {
    auto args = decodeArgsOrReject<std::string, std::string>("saveTextFile", argsJson, reply);
    if (!args) return;
    auto [name, text] = std::move(*args);
    const std::string offered = fileNameOnly(name);
    const std::string path = app.dialogs.chooseSaveFile("Export", offered, saveFilters(offered));
    if (path.empty()) return reply.resolve(jsonString(""));
    app.tasks.run([path, text = std::move(text), reply = std::move(reply)] {
      const std::string error = writeFileAtomic(path, text);
      reply.resolve(error.empty() ? jsonString(path) : errorResult(error));
    });
  });
  app.host.bind("openTextFile", [&app](const std::string& argsJson, BindingReply reply) {
    auto args =
        decodeArgsOrReject<std::string, std::string, std::string>("openTextFile", argsJson, reply);
    if (!args) return;
    const auto& [title, filterName, patterns] = *args;
    const std::string path = app.dialogs.chooseFile(
        title, {{filterName.empty() ? "Files" : filterName, splitPatterns(patterns)}});
    if (path.empty()) return reply.resolve(jsonString(""));
    app.tasks.run([path, reply = std::move(reply)] { reply.resolve(readTextAnswer(path)); });
  });
}

}  // namespace ostrel
