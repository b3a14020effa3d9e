#pragma once
// One audio file opened for decoding with libsndfile: MP3, Ogg Vorbis, WAV
// and FLAC, chosen by the file's extension and checked against what the
// file really holds (an Opus stream in an Ogg file is not Vorbis and is
// refused). Frames come out as interleaved stereo floats whatever the
// file's channel count: mono is doubled, beyond two only the first two are
// kept.
//
// Not thread-safe: one thread at a time (the player guards it).

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ostrel {

struct AudioFormat {
  int sampleRate = 0;  // frames per second, never 0 for an open file
  int channels = 0;    // as stored in the file
};

class AudioFile {
 public:
  // The most frames one readStereo() call delivers.
  static constexpr size_t kMaxReadFrames = 4096;

  // Opens `path`. On failure returns null and sets `error` to one of
  //   "cannot open file: <system error>"   (checked first)
  //   "unsupported format: <.ext>"         (extension other than .mp3 .ogg .opus .wav .flac)
  //   "decode error: <decoder error>"      (not the promised format, unreadable header,
  //                                         a sample rate or channel count of 0)
  static std::unique_ptr<AudioFile> open(const std::string& path, std::string& error);

  ~AudioFile();  // closes the file
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  const AudioFormat& format() const { return format_; }
  int64_t length() const { return length_; }  // in frames

  // Reads up to min(frames, kMaxReadFrames) frames into `out` (2 floats per
  // frame). Returns the count read; 0 at the end of the stream or on a read
  // error.
  size_t readStereo(float* out, size_t frames);

  // Moves the read position to `frame`. Returns the decoder's error text,
  // empty on success.
  std::string seek(int64_t frame);

 private:
  AudioFile(int fd, SNDFILE* sf, const SF_INFO& info);

  int fd_;
  SNDFILE* sf_;
  AudioFormat format_;
  int64_t length_;
  std::vector<float> scratch_;  // interleaved frames of more than two channels
};

// The lower-cased text from the last "." of the whole path to its end;
// empty when the path has no ".".
std::string pathExtension(const std::string& path);

}  // namespace ostrel
