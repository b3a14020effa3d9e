// One cover picture file in, one thumbnail out, exactly as the thumbnail
// cache does it for embedded art: writeArtThumbnail on the file's bytes.
// Run as a whole process by bench-thumbs.sh against ffmpeg and ImageMagick.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "backend/media/thumbnail_cache.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s picture thumbnail.jpg\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string err = ostrel::writeArtThumbnail(
      {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()}, argv[2]);
  if (!err.empty()) {
    std::fprintf(stderr, "%s\n", err.c_str());
    return 1;
  }
  return 0;
}
