// The page's audio and video extras: whether sound can be heard at all, and
// writing edited lyrics beside the media file. Both touch the file system
// or local sockets, so they run on the task pool.

#include "app/bridge/binding_args.h"
#include "app/bindings/bindings.h"
#include "backend/json/json_writer.h"
#include "backend/media/lyrics_write.h"
#include "platform/audio_output.h"

namespace ostrel {
namespace {

std::string audioOutputAnswer() {
  AudioOutputInfo info = detectAudioOutput();
  std::string out;
  JsonWriter(out, false).beginObject().member("available", info.available).member("kind", info.kind).endObject();
  return out;
}

std::string lyricsWriteAnswer(const LyricsWriteResult& r) {
  std::string out;
  JsonWriter w(out, false);
  w.beginObject();
  switch (r.status) {
    case LyricsWriteStatus::Written: w.member("ok", true).member("path", r.path); break;
    case LyricsWriteStatus::Changed:
      w.member("error", "the lyrics file changed since it was read").member("changed", true).member("path", r.path);
      break;
    case LyricsWriteStatus::Failed: w.member("error", r.error); break;
  }
  w.endObject();
  return out;
}

}  // namespace

void bindAudioVideo(AppContext& app) {
  bindLater<>(app.host, app.tasks, "getAudioOutput", [] { return audioOutputAnswer(); });
  // The file is named by the entry's id, so the page can only write beside
  // media that is in the library. `expected` is the .lrc text the page last
  // read ("" when it read none); a file that no longer holds it is kept.
  bindLater<int64_t, std::string, std::string>(app.host, app.tasks, "saveLyricsFile", [&app](int64_t id, const std::string& content, const std::string& expected) {
        auto entry = app.library.GetMediaByID(id);
        if (!entry) return errorResult("not found");
        return lyricsWriteAnswer(WriteLyricsFile(entry->FilePath, content, expected));
      });
}

}  // namespace ostrel
