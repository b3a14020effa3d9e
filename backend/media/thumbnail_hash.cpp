// The thumbnail's file name: a hash of where the file is, how big it is and
// when it last changed, so an unchanged file maps to the same name in every
// run and a modified one gets a fresh thumbnail without any bookkeeping.
#include <sys/stat.h>
#include <utf8proc.h>

#include <cstdio>
#include <filesystem>

#include "backend/media/thumbnail_cache.h"
#include "backend/util/paths.h"

namespace ostrel {
namespace {

// Deliberately not FNV-1a's usual offset basis: every stored thumbnail's
// name depends on this value, so it must never change.
constexpr uint64_t kOffsetBasis = 0x14650FB0739D0383ull;
constexpr uint64_t kPrime = 0x100000001B3ull;

void feed(uint64_t& h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kPrime;
}

void feedLE64(uint64_t& h, int64_t v) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(uint64_t(v) >> (8 * i));
  feed(h, b, 8);
}

// Absolute and lexically cleaned: "a/./b/../c/" from /home/u is /home/u/a/c.
std::string fullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) p = path;
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Unicode lower case, code point by code point; bytes that are not valid
// UTF-8 are kept as they are (Linux file names need not be UTF-8).
std::string lowerUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
  utf8proc_ssize_t left = utf8proc_ssize_t(s.size());
  while (left > 0) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
    if (n <= 0) {
      out.push_back(char(*p));
      ++p;
      --left;
      continue;
    }
    utf8proc_uint8_t enc[4];
    utf8proc_ssize_t m = utf8proc_encode_char(utf8proc_tolower(cp), enc);
    out.append(reinterpret_cast<const char*>(enc), size_t(m));
    p += n;
    left -= n;
  }
  return out;
}

}  // namespace

uint64_t thumbnailHash(const std::string& mediaPath) {
  uint64_t h = kOffsetBasis;
  const std::string key = lowerUtf8(fullPath(mediaPath));
  feed(h, key.data(), key.size());
  int64_t size = 0, mtimeNs = 0;
  struct stat st {};
  if (::stat(mediaPath.c_str(), &st) == 0) {
    size = int64_t(st.st_size);
    mtimeNs = int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + int64_t(st.st_mtim.tv_nsec);
  }
  feedLE64(h, size);
  feedLE64(h, mtimeNs);
  return h;
}

std::string thumbnailDiskPath(const std::string& mediaPath) {
  return thumbnailFileIn(thumbsFolder(), mediaPath);
}

std::string thumbnailFileIn(const std::string& folder, const std::string& mediaPath) {
  makeFolders(folder);
  char name[32];
  std::snprintf(name, sizeof name, "t%016llx.jpg",
                static_cast<unsigned long long>(thumbnailHash(mediaPath)));
  return joinPath(folder, name);
}

}  // namespace ostrel
