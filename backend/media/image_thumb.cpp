// saveThumb: scale to thumbnail size and write a quality-85 JPEG.
#include "backend/media/image_thumb.h"

#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "backend/media/image_scale.h"

namespace ostrel {
namespace {

std::string writeAll(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return "open " + path + ": " + std::strerror(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t r = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      std::string err = "write " + path + ": " + std::strerror(errno);
      ::close(fd);
      return err;
    }
    done += size_t(r);
  }
  if (::close(fd) != 0) return "close " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace

std::string encodeJpeg(const DecodedImage& img, int quality, std::string& out) {
  if (img.width <= 0 || img.height <= 0 ||
      img.rgb.size() < size_t(img.width) * size_t(img.height) * 3)
    return "jpeg: no picture to encode";
  std::unique_ptr<void, int (*)(tjhandle)> h(tjInitCompress(), tjDestroy);
  if (!h) return "jpeg: cannot create encoder";
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Flags 0: baseline (not progressive), accurate DCT.
  if (tjCompress2(h.get(), img.rgb.data(), img.width, 0, img.height, TJPF_RGB, &buf, &size,
                  TJSAMP_420, quality, 0) != 0) {
    std::string err = std::string("jpeg: ") + tjGetErrorStr2(h.get());
    tjFree(buf);
    return err;
  }
  out.assign(reinterpret_cast<const char*>(buf), size);
  tjFree(buf);
  return {};
}

std::string saveThumb(const DecodedImage& img, const std::string& thumbPath) {
  const auto [tw, th] = thumbnailSize(img.fullWidth, img.fullHeight);
  std::string jpeg;
  std::string err;
  if (tw != img.width || th != img.height) {
    err = encodeJpeg(scaleCatmullRom(img, tw, th), 85, jpeg);
  } else {
    err = encodeJpeg(img, 85, jpeg);
  }
  if (!err.empty()) return err;
  return writeAll(thumbPath, jpeg);
}

}  // namespace ostrel
