#pragma once
// The container parsers behind ExtractEmbeddedArt, exposed for the tests and
// the fuzz targets. Each walks a byte buffer in place and returns the
// picture as a view into that buffer; an empty view means "nothing found".
// Every offset and length read from the buffer is checked against its size
// before use, so hostile input can never cause a read outside it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace ostrel {

using ByteView = std::span<const std::byte>;

// ID3v2.2 / 2.3 / 2.4 tag at the start of the buffer, then any tags that
// directly follow it; the first complete picture frame (APIC, or PIC in
// 2.2) decides. Unsynchronised data is restored into `storage`, which the
// result may view.
ByteView id3v2APIC(ByteView buf, std::vector<std::byte>& storage);
ByteView apicData(ByteView body);  // APIC frame body
ByteView picData(ByteView body);   // PIC frame body (ID3v2.2)
// Drops the zero byte after every 0xFF (the ID3 unsynchronisation scheme).
void undoUnsynchronisation(ByteView in, std::vector<std::byte>& out);

// FLAC metadata block walk, and the picture block body shared with Ogg.
ByteView flacPicture(ByteView buf);
ByteView flacPictureData(ByteView body);

// MP4: the first top-level "moov", then udta/meta/ilst/covr.
ByteView mp4Covr(ByteView buf);
// Walks the boxes of one level along `path`; used for a lone moov box too.
ByteView walkMP4(ByteView level, std::span<const std::string_view> path);
// The moov/udta/meta/ilst/covr path below a moov box's body.
ByteView mp4CovrInMoovBody(ByteView moovBody);

// Ogg: the first "METADATA_BLOCK_PICTURE=" comment (searched in the joined
// page payloads of the first stream, else in the raw bytes), bounded by its
// comment length, base64-decoded into `storage`; the result views `storage`.
ByteView oggPicture(ByteView buf, std::vector<std::byte>& storage);

// WAV and AIFF: the first "id3 " / "ID3 " chunk, walked through `read` so
// that a file need not be read whole to find a chunk after its sound data.
struct ChunkSpan {
  uint64_t offset = 0;  // of the chunk's body
  uint64_t size = 0;    // 0: no such chunk
};
// Reads up to out.size() bytes at `off` into `out`; returns the count read.
using ReadAt = std::function<size_t(uint64_t off, std::span<std::byte> out)>;
ChunkSpan findId3Chunk(uint64_t sourceSize, const ReadAt& read);
// The same over a buffer holding the whole file: the chunk's body.
ByteView id3ChunkIn(ByteView buf);

// WMA / ASF: the first "WM/Picture" attribute of the header object.
ByteView asfPicture(ByteView buf);

// Strict standard base64 (RFC 4648 alphabet, "=" padding); CR and LF are
// skipped, anything else outside the alphabet or a wrong padding fails.
bool decodeBase64Strict(std::string_view text, std::vector<std::byte>& out);

// Big-endian readers; the caller has checked the bounds.
inline uint32_t be32(const std::byte* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint32_t be24(const std::byte* p) {
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}
inline uint64_t be64(const std::byte* p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }
inline uint32_t synchsafe32(const std::byte* p) {
  return (uint32_t(p[0]) & 0x7f) << 21 | (uint32_t(p[1]) & 0x7f) << 14 |
         (uint32_t(p[2]) & 0x7f) << 7 | (uint32_t(p[3]) & 0x7f);
}
inline bool startsWith(ByteView buf, std::string_view magic) {
  if (buf.size() < magic.size()) return false;
  for (size_t i = 0; i < magic.size(); ++i)
    if (buf[i] != std::byte(magic[i])) return false;
  return true;
}

}  // namespace ostrel
