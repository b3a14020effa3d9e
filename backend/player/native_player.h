#pragma once
// The in-process audio player: plays one MP3, Ogg Vorbis, WAV or FLAC file
// at a time to the process's one audio output, with pause, volume, speed
// and seeking, and reports the position every 250 ms through the progress
// hook, then (0, 0) about 100 ms after the file has played to its end.
//
// Threads: the operations are called from one thread (the host's window
// thread); the output pulls samples on its own thread; the decode thread
// reads the file ahead of the output and runs the progress reporter.
//
// Locks, always taken in this order and never across a hook call:
//   the player's lock (NativePlayer::mu)   settings and the reporter's reads
//   the output's lock (OutputSlot)         which stream the output plays
//   the decoder's lock (NativePlayer::ioMu) held across one block's read
// The output's thread takes only the output's lock, and only by trying it;
// the speed, volume, pause and seek settings reach it as atomic values.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "backend/player/audio_file.h"
#include "backend/player/audio_output.h"
#include "backend/player/output_slot.h"
#include "backend/player/player_stream.h"
#include "backend/player/wakeup.h"

namespace ostrel {

class PlaybackWorker;

// The state of the one file being played.
struct NativePlayer {
  std::mutex mu;  // guards the settings below
  const std::unique_ptr<PlayerStream> chain;  // pause, volume and speed over the decoded blocks
  const AudioFormat format;
  const int64_t length;  // in frames
  const std::string filePath;
  std::atomic<bool> playing{true};  // true from the start until stop; read without the lock
  bool paused = false;
  double volume = 0.8;
  double rate = 1.0;

  // The decoder, read ahead by the decode thread; moved by seek, closed by
  // stop.
  std::mutex ioMu;
  std::unique_ptr<AudioFile> streamer;  // null once closed
  int64_t decodePos = 0;                // next frame the decoder delivers
  bool decodedToEnd = false;            // the end marker has been queued

  NativePlayer(std::unique_ptr<AudioFile> file, std::unique_ptr<PlayerStream> stream,
               std::string path);

  // Maps `volume` onto the gain: 2^((volume − 1) × 5), silence at 0 and
  // below. Called with `mu` held.
  void applyVolume();
};

struct PlayAnswer {
  std::string error;     // empty on success
  double duration = 0;   // seconds
};

struct PositionAnswer {
  bool hasPlayer = false;  // false: the zero answer
  double currentTime = 0;
  double duration = 0;
  bool playing = false;    // not paused
};

class NativeAudio {
 public:
  using ProgressHook = std::function<void(double position, double length)>;

  // `outputs` opens the audio output, once, at the first successful play.
  explicit NativeAudio(AudioOutputFactory outputs);
  ~NativeAudio();
  NativeAudio(const NativeAudio&) = delete;
  NativeAudio& operator=(const NativeAudio&) = delete;

  // Stops what plays, then starts `path`. Errors: "cannot open file: …",
  // "unsupported format: .ext", "decode error: …", "speaker init error: …".
  PlayAnswer NativePlay(const std::string& path);
  void NativeStop();
  // The answers below are empty on success, else the error text
  // ("nothing playing" without a current player).
  std::string NativePause(bool paused);
  std::string NativeSetVolume(double volume);  // 1 keeps the level, 0 silences, above 1 amplifies
  std::string NativeSetRate(double rate);      // held to 0.5 ... 2
  std::string NativeSeek(double seconds);      // onto the first ... last frame; "seek error: …"
  PositionAnswer NativeGetPosition();
  bool NativeIsPlaying();

  // Called on the decode thread; empty: no reports.
  void setProgressHook(ProgressHook hook);

 private:
  std::shared_ptr<NativePlayer> current() const;
  std::string openOutput(int sampleRate);
  void report(double position, double length);

  AudioOutputFactory outputs_;
  Wakeup decoderWake_;  // outlives every stream that signals it
  OutputSlot slot_;     // outlives the output that pulls from it
  std::unique_ptr<AudioOutput> output_;
  int outputRate_ = 0;  // 0 until the output is open

  mutable std::mutex currentMu_;  // only for reading or replacing the slot
  std::shared_ptr<NativePlayer> current_;

  std::mutex hookMu_;
  ProgressHook hook_;

  std::unique_ptr<PlaybackWorker> worker_;  // started by the first play
};

}  // namespace ostrel
