// GIF (giflib): the first frame, drawn on the logical screen; transparent
// and uncovered parts stay black.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "backend/media/image_decode.h"
#include "backend/media/image_pixels.h"

namespace ostrel {
namespace {

struct Source {
  std::span<const std::byte> bytes;
  size_t pos = 0;
};

int readFromSource(GifFileType* gif, GifByteType* buf, int n) {
  auto* src = static_cast<Source*>(gif->UserData);
  const size_t take = std::min(size_t(std::max(n, 0)), src->bytes.size() - src->pos);
  std::memcpy(buf, src->bytes.data() + src->pos, take);
  src->pos += take;
  return int(take);
}

struct GifClose {
  void operator()(GifFileType* g) const {
    int err = 0;
    DGifCloseFile(g, &err);
  }
};

std::string gifError(int code) {
  const char* text = GifErrorString(code);
  return std::string("gif: ") + (text ? text : "cannot decode");
}

// Reads the extension blocks, keeping the transparent colour of a
// graphic control block.
bool readExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* ext = nullptr;
  if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
    GraphicsControlBlock gcb{};
    if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
  }
  while (ext) {
    if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
  }
  return true;
}

// Decodes the frame just described onto the screen-sized canvas.
std::string drawFrame(GifFileType* gif, int transparent, std::vector<uint8_t>& canvas) {
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || d.Width <= 0 || d.Height <= 0 || tooLarge(uint64_t(d.Width), uint64_t(d.Height)))
    return "gif: bad frame";
  std::vector<GifPixelType> line(size_t(d.Width));
  // Interlaced rows arrive in four passes.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
    for (int row = start; row < d.Height; row += step) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return gifError(gif->Error);
      const int y = d.Top + row;
      if (y < 0 || y >= gif->SHeight) continue;
      for (int col = 0; col < d.Width; ++col) {
        const int x = d.Left + col, index = line[size_t(col)];
        if (x < 0 || x >= gif->SWidth || index == transparent || index >= map->ColorCount) continue;
        uint8_t* p = &canvas[(size_t(y) * size_t(gif->SWidth) + size_t(x)) * 3];
        p[0] = map->Colors[index].Red, p[1] = map->Colors[index].Green, p[2] = map->Colors[index].Blue;
      }
    }
  }
  return {};
}

}  // namespace

std::string decodeGif(std::span<const std::byte> bytes, DecodedImage& out) {
  Source src{bytes};
  int err = 0;
  std::unique_ptr<GifFileType, GifClose> gif(DGifOpen(&src, readFromSource, &err));
  if (!gif) return gifError(err);
  const int w = gif->SWidth, h = gif->SHeight;
  if (tooLarge(uint64_t(std::max(w, 0)), uint64_t(std::max(h, 0))))
    return tooLargeError(uint64_t(std::max(w, 0)), uint64_t(std::max(h, 0)));
  int transparent = NO_TRANSPARENT_COLOR;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gifError(gif->Error);
    if (type == EXTENSION_RECORD_TYPE && !readExtension(gif.get(), transparent)) return gifError(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gifError(gif->Error);
      std::vector<uint8_t> canvas(size_t(w) * size_t(h) * 3, 0);
      if (std::string e = drawFrame(gif.get(), transparent, canvas); !e.empty()) return e;
      setPicture(out, w, h, std::move(canvas));
      return {};
    }
  } while (type != TERMINATE_RECORD_TYPE);
  return "gif: no frame";
}

}  // namespace ostrel
