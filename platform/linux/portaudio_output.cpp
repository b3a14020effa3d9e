#include "platform/linux/portaudio_output.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

namespace ostrel {
namespace {

// ALSA reports every device it probes and cannot open on the standard
// error stream; the program writes no such diagnostics.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Runs `probe` with the standard error stream pointed at /dev/null: JACK's
// client library, which PortAudio tries while it enumerates host APIs,
// prints its failed connections there and offers no switch before that.
template <typename F>
auto withoutStandardError(F probe) {
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  auto result = probe();
  if (saved >= 0 && null >= 0) dup2(saved, STDERR_FILENO);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  return result;
}

PaError initialisePortAudio() {
  static const PaError status = [] {
    snd_lib_error_set_handler(quietAlsa);
    return withoutStandardError(Pa_Initialize);  // once per process, never terminated
  }();
  return status;
}

int pullFromSource(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                   PaStreamCallbackFlags, void* source) {
  static_cast<AudioSource*>(source)->render(static_cast<float*>(output), frames);
  return paContinue;
}

class PortAudioOutput final : public AudioOutput {
 public:
  explicit PortAudioOutput(PaStream* stream) : stream_(stream) {}
  ~PortAudioOutput() override {
    Pa_StopStream(stream_);
    Pa_CloseStream(stream_);
  }

 private:
  PaStream* stream_;
};

}  // namespace

OpenedOutput openPortAudioOutput(const AudioOutputRequest& request, AudioSource& source) {
  if (PaError status = initialisePortAudio(); status != paNoError)
    return {nullptr, Pa_GetErrorText(status)};
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  if (device == paNoDevice) return {nullptr, "no default output device"};
  PaStreamParameters parameters{};
  parameters.device = device;
  parameters.channelCount = 2;
  parameters.sampleFormat = paFloat32;
  parameters.suggestedLatency = static_cast<double>(request.bufferFrames) / request.sampleRate;
  PaStream* stream = nullptr;
  PaError status = Pa_OpenStream(&stream, nullptr, &parameters, request.sampleRate,
                                 paFramesPerBufferUnspecified, paNoFlag, pullFromSource, &source);
  if (status != paNoError) return {nullptr, Pa_GetErrorText(status)};
  if (status = Pa_StartStream(stream); status != paNoError) {
    Pa_CloseStream(stream);
    return {nullptr, Pa_GetErrorText(status)};
  }
  return {std::make_unique<PortAudioOutput>(stream), {}};
}

AudioOutputFactory systemAudioOutputs() {
  return [](const AudioOutputRequest& request, AudioSource& source) {
    OpenedOutput device = openPortAudioOutput(request, source);
    return device.output ? std::move(device) : openNullOutput(request, source, NullPace::RealTime);
  };
}

}  // namespace ostrel
