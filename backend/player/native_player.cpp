#include "backend/player/native_player.h"

#include <algorithm>
#include <cmath>

#include "backend/player/playback_worker.h"
#include "backend/player/sample_time.h"

namespace ostrel {
namespace {

constexpr char kNothingPlaying[] = "nothing playing";
constexpr double kMinRate = 0.5;
constexpr double kMaxRate = 2.0;

}  // namespace

NativePlayer::NativePlayer(std::unique_ptr<AudioFile> file, std::unique_ptr<PlayerStream> stream,
                           std::string path)
    : chain(std::move(stream)),
      format(file->format()),
      length(file->length()),
      filePath(std::move(path)),
      streamer(std::move(file)) {}

void NativePlayer::applyVolume() {
  chain->setGain(volume <= 0 ? 0.0f : static_cast<float>(std::exp2((volume - 1) * 5)));
}

NativeAudio::NativeAudio(AudioOutputFactory outputs) : outputs_(std::move(outputs)) {}

NativeAudio::~NativeAudio() {
  NativeStop();
  worker_.reset();
  output_.reset();
}

std::shared_ptr<NativePlayer> NativeAudio::current() const {
  std::lock_guard lock(currentMu_);
  return current_;
}

void NativeAudio::setProgressHook(ProgressHook hook) {
  std::lock_guard lock(hookMu_);
  hook_ = std::move(hook);
}

void NativeAudio::report(double position, double length) {
  ProgressHook hook;
  {
    std::lock_guard lock(hookMu_);
    hook = hook_;
  }
  if (hook) hook(position, length);
}

std::string NativeAudio::openOutput(int sampleRate) {
  if (output_) return "";
  // Half a second of frames, truncated.
  const AudioOutputRequest request{sampleRate,
                                   static_cast<size_t>(int64_t{sampleRate} * 500'000'000 / 1'000'000'000)};
  OpenedOutput opened = outputs_ ? outputs_(request, slot_) : OpenedOutput{nullptr, "no audio output"};
  if (!opened.output) return opened.error.empty() ? "cannot open the audio output" : opened.error;
  output_ = std::move(opened.output);
  outputRate_ = sampleRate;
  return "";
}

PlayAnswer NativeAudio::NativePlay(const std::string& path) {
  NativeStop();  // even when the new file then fails
  std::string error;
  std::unique_ptr<AudioFile> file = AudioFile::open(path, error);
  if (!file) return {error};
  const int fileRate = file->format().sampleRate;
  if (std::string why = openOutput(fileRate); !why.empty()) return {"speaker init error: " + why};
  std::unique_ptr<PlayerStream> stream = PlayerStream::create(fileRate, outputRate_, decoderWake_, error);
  if (!stream) return {"decode error: " + error};

  auto player = std::make_shared<NativePlayer>(std::move(file), std::move(stream), path);
  {
    std::lock_guard lock(player->mu);
    player->applyVolume();  // 0.8: half the amplitude
  }
  {
    std::lock_guard lock(currentMu_);
    current_ = player;
  }
  if (!worker_)
    worker_ = std::make_unique<PlaybackWorker>([this] { return current(); },
                                               [this](double p, double d) { report(p, d); },
                                               decoderWake_);
  slot_.play(player->chain.get());
  worker_->follow(player);
  return {"", samplesToSeconds(player->length, fileRate)};
}

void NativeAudio::NativeStop() {
  std::shared_ptr<NativePlayer> player = current();
  if (!player) return;
  std::lock_guard lock(player->mu);
  slot_.clear();  // waits for a pull in progress; the output is done with the stream
  {
    std::lock_guard io(player->ioMu);
    player->streamer.reset();  // closes the file
  }
  player->playing = false;
  std::lock_guard currentLock(currentMu_);
  current_.reset();
}

std::string NativeAudio::NativePause(bool paused) {
  std::shared_ptr<NativePlayer> player = current();
  if (!player) return kNothingPlaying;
  std::lock_guard lock(player->mu);
  player->paused = paused;
  player->chain->setPaused(paused);
  return "";
}

std::string NativeAudio::NativeSetVolume(double volume) {
  std::shared_ptr<NativePlayer> player = current();
  if (!player) return kNothingPlaying;
  std::lock_guard lock(player->mu);
  player->volume = volume;
  player->applyVolume();
  return "";
}

std::string NativeAudio::NativeSetRate(double rate) {
  std::shared_ptr<NativePlayer> player = current();
  if (!player) return kNothingPlaying;
  rate = std::clamp(rate, kMinRate, kMaxRate);
  std::lock_guard lock(player->mu);
  player->rate = rate;
  player->chain->setSpeed(rate);  // the pitch follows the speed
  return "";
}

std::string NativeAudio::NativeSeek(double seconds) {
  std::shared_ptr<NativePlayer> player = current();
  if (!player) return kNothingPlaying;
  std::lock_guard lock(player->mu);
  int64_t target = secondsToSamples(seconds, player->format.sampleRate);
  target = std::max<int64_t>(0, std::min(target, player->length - 1));
  std::lock_guard io(player->ioMu);
  if (!player->streamer) return "seek error: file closed";
  if (std::string why = player->streamer->seek(target); !why.empty()) return "seek error: " + why;
  player->decodePos = target;
  player->decodedToEnd = false;
  player->chain->restartAt(target);
  return "";
}

PositionAnswer NativeAudio::NativeGetPosition() {
  std::shared_ptr<NativePlayer> player = current();
  if (!player) return {};
  std::lock_guard lock(player->mu);
  const int rate = player->format.sampleRate;
  return {true, samplesToSeconds(player->chain->position(), rate),
          samplesToSeconds(player->length, rate), !player->paused};
}

bool NativeAudio::NativeIsPlaying() {
  std::shared_ptr<NativePlayer> player = current();
  return player && player->playing.load();
}

}  // namespace ostrel
