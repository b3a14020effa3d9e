// thumbnailDataUrl: the cache's thumbnail file, labelled by what its bytes
// really are and base64-encoded.
#include "app/thumbnails/thumbnail_data_url.h"

#include <fstream>
#include <iterator>

#include "backend/media/image_decode.h"
#include "backend/util/base64.h"

namespace ostrel {

std::string pictureDataUrl(const std::string& bytes) {
  const auto kind = sniffImage({reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()});
  const std::string_view mime = imageMimeType(kind);
  if (mime.empty()) return {};
  return "data:" + std::string(mime) + ";base64," + base64Encode(bytes);
}

std::string pictureFileDataUrl(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return {};
  return pictureDataUrl(bytes);
}

void thumbnailDataUrl(ThumbnailCache& cache, const std::string& mediaPath,
                      std::function<void(const std::string& url)> answer) {
  ThumbnailRequest req = cache.request(
      mediaPath, [answer](const std::string& thumb) { answer(pictureFileDataUrl(thumb)); });
  if (!req.pending) answer(pictureFileDataUrl(req.thumbPath));
}

}  // namespace ostrel
