#include "backend/player/audio_file.h"

#include "backend/util/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace ostrel {
namespace {

enum class Codec { None, Mp3, Vorbis, Wav, Flac };

Codec codecForExtension(const std::string& ext) {
  if (ext == ".mp3") return Codec::Mp3;
  if (ext == ".ogg" || ext == ".opus") return Codec::Vorbis;
  if (ext == ".wav") return Codec::Wav;
  if (ext == ".flac") return Codec::Flac;
  return Codec::None;
}

// libsndfile recognises far more than the extension promises; the file must
// hold what its name says.
std::string mismatch(Codec codec, int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  const int sub = format & SF_FORMAT_SUBMASK;
  switch (codec) {
    case Codec::Mp3:
      return major == SF_FORMAT_MPEG ? "" : "not an MPEG audio stream";
    case Codec::Vorbis:
      return major == SF_FORMAT_OGG && sub == SF_FORMAT_VORBIS ? "" : "not an Ogg Vorbis stream";
    case Codec::Wav:
      return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64
                 ? ""
                 : "not a WAVE file";
    case Codec::Flac:
      return major == SF_FORMAT_FLAC ? "" : "not a FLAC stream";
    case Codec::None:
      break;
  }
  return "unsupported";
}

}  // namespace

std::string pathExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::unique_ptr<AudioFile> AudioFile::open(const std::string& path, std::string& error) {
  // A FIFO would hold the call until a writer came, a device for ever.
  const int fd = openRegularFile(path);
  if (fd < 0 && errno == ENODEV) {
    error = "not a regular file: " + path;
    return nullptr;
  }
  if (fd < 0) {
    error = std::string("cannot open file: ") + std::strerror(errno);
    return nullptr;
  }
  const std::string ext = pathExtension(path);
  const Codec codec = codecForExtension(ext);
  if (codec == Codec::None) {
    ::close(fd);
    error = "unsupported format: " + ext;
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  std::string why = sf ? mismatch(codec, info.format) : sf_strerror(nullptr);
  // A rate of 0 would divide by zero in every conversion to seconds.
  if (why.empty() && info.samplerate <= 0) why = "sample rate of 0";
  if (why.empty() && info.channels <= 0) why = "no channels";
  if (!why.empty()) {
    if (sf) sf_close(sf);
    ::close(fd);
    error = "decode error: " + why;
    return nullptr;
  }
  return std::unique_ptr<AudioFile>(new AudioFile(fd, sf, info));
}

AudioFile::AudioFile(int fd, SNDFILE* sf, const SF_INFO& info)
    : fd_(fd), sf_(sf), format_{info.samplerate, info.channels}, length_(info.frames) {
  if (info.channels > 2) scratch_.resize(kMaxReadFrames * static_cast<size_t>(info.channels));
}

AudioFile::~AudioFile() {
  sf_close(sf_);
  ::close(fd_);
}

size_t AudioFile::readStereo(float* out, size_t frames) {
  frames = std::min(frames, kMaxReadFrames);
  const int channels = format_.channels;
  if (channels == 2) return static_cast<size_t>(std::max<sf_count_t>(0, sf_readf_float(sf_, out, frames)));
  if (channels == 1) {
    const size_t n = static_cast<size_t>(std::max<sf_count_t>(0, sf_readf_float(sf_, out, frames)));
    for (size_t i = n; i-- > 0;) out[2 * i] = out[2 * i + 1] = out[i];  // back to front, in place
    return n;
  }
  const size_t n = static_cast<size_t>(std::max<sf_count_t>(0, sf_readf_float(sf_, scratch_.data(), frames)));
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = scratch_[i * channels];
    out[2 * i + 1] = scratch_[i * channels + 1];
  }
  return n;
}

std::string AudioFile::seek(int64_t frame) {
  if (sf_seek(sf_, frame, SEEK_SET) < 0) {
    std::string why = sf_strerror(sf_);
    return why.empty() ? "cannot seek" : why;
  }
  return "";
}

}  // namespace ostrel
