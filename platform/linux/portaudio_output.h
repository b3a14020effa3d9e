#pragma once
// The in-process player's sound output on this system: the default device
// through PortAudio (ALSA, and through it PulseAudio or PipeWire), or the
// null output in real time when no device can be opened, so that playback,
// positions and progress reports behave the same on a machine without
// sound.

#include "backend/player/audio_output.h"

namespace ostrel {

// Opens the default output device as float stereo at the request's rate,
// asking for the request's buffer as the device latency. Fails with
// PortAudio's text when there is no device or it refuses the format.
OpenedOutput openPortAudioOutput(const AudioOutputRequest& request, AudioSource& source);

// openPortAudioOutput, falling back to the null output.
AudioOutputFactory systemAudioOutputs();

}  // namespace ostrel
