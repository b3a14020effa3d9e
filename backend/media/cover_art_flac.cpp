// FLAC metadata blocks: the PICTURE block (type 6), whose body layout is
// shared with the METADATA_BLOCK_PICTURE comment of Ogg files.
#include "backend/media/cover_art_parsers.h"

namespace ostrel {

ByteView flacPictureData(ByteView body) {
  const uint64_t n = body.size();
  if (n < 32) return {};
  const uint64_t mimeLen = be32(body.data() + 4);
  if (mimeLen + 12 > n) return {};
  const uint64_t descLen = be32(body.data() + 8 + mimeLen);
  if (32 + mimeLen + descLen > n) return {};
  const uint64_t dataLen = be32(body.data() + 28 + mimeLen + descLen);
  const uint64_t dataAt = 32 + mimeLen + descLen;
  if (dataAt + dataLen > n) return {};
  return body.subspan(size_t(dataAt), size_t(dataLen));
}

ByteView flacPicture(ByteView buf) {
  if (buf.size() < 4 || !startsWith(buf, "fLaC")) return {};
  uint64_t off = 4;
  while (off + 4 <= buf.size()) {
    const std::byte* p = buf.data() + off;
    const unsigned type = unsigned(p[0]) & 0x7f;
    const bool last = (unsigned(p[0]) & 0x80) != 0;
    const uint64_t blockEnd = off + 4 + be24(p + 1);
    if (blockEnd > buf.size()) return {};
    if (type == 6) return flacPictureData(buf.subspan(size_t(off) + 4, size_t(blockEnd - off - 4)));
    if (last) return {};
    off = blockEnd;
  }
  return {};
}

}  // namespace ostrel
