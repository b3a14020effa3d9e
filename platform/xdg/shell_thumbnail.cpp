// The desktop's thumbnail of a file, through GIO and gdk-pixbuf.

#include "platform/shell_thumbnail.h"

#include <gio/gio.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace ostrel {
namespace {

constexpr int kMaxSide = 320;

template <typename T>
struct GObjectDeleter {
  void operator()(T* p) const { if (p) g_object_unref(p); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

std::string takeMessage(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// The freedesktop thumbnail when the desktop has made one. The icon of
// the file's type is no picture of the file: a song or a sound-only video
// without one is better drawn with the page's own placeholder.
GdkPixbuf* desktopPicture(GFileInfo* info, std::string& error) {
  const char* cached = g_file_info_get_attribute_byte_string(info, G_FILE_ATTRIBUTE_THUMBNAIL_PATH);
  if (cached && !g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_THUMBNAILING_FAILED))
    if (GdkPixbuf* thumb = gdk_pixbuf_new_from_file(cached, nullptr)) return thumb;
  const char* type = g_file_info_get_content_type(info);
  error = std::string("GetImage: the desktop has no thumbnail for ") + (type ? type : "this file");
  return nullptr;
}

// Fitted into kMaxSide (never enlarged) on an opaque white ground.
GdkPixbuf* flattened(GdkPixbuf* src) {
  const int w = gdk_pixbuf_get_width(src), h = gdk_pixbuf_get_height(src);
  const double scale = std::min(1.0, double(kMaxSide) / std::max(w, h));
  const int dw = std::max(1, int(w * scale + 0.5)), dh = std::max(1, int(h * scale + 0.5));
  GdkPixbuf* out = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, dw, dh);
  if (!out) return nullptr;
  gdk_pixbuf_fill(out, 0xffffffff);
  gdk_pixbuf_composite(src, out, 0, 0, dw, dh, 0, 0, double(dw) / w, double(dh) / h,
                       GDK_INTERP_BILINEAR, 255);
  return out;
}

bool canWriteJpeg() {
  GSList* formats = gdk_pixbuf_get_formats();
  bool found = false;
  for (GSList* f = formats; f && !found; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    gchar* name = gdk_pixbuf_format_get_name(format);
    found = g_strcmp0(name, "jpeg") == 0 && gdk_pixbuf_format_is_writable(format);
    g_free(name);
  }
  g_slist_free(formats);
  return found;
}

std::string saveJpeg(GdkPixbuf* picture, const std::string& thumbPath) {
  if (!canWriteJpeg()) return "jpeg encoder not found";
  GError* error = nullptr;
  if (!gdk_pixbuf_save(picture, thumbPath.c_str(), "jpeg", &error, "quality", "90", nullptr))
    return "save jpeg: " + takeMessage(error);
  return "";
}

bool nonEmptyFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

std::string extractShellThumbnail(const std::string& mediaPath, const std::string& thumbPath) {
  if (mediaPath.find('\0') != std::string::npos || thumbPath.find('\0') != std::string::npos)
    return "invalid path: it holds a zero byte";
  GPtr<GFile> file(g_file_new_for_path(mediaPath.c_str()));
  GError* error = nullptr;
  GPtr<GFileInfo> info(g_file_query_info(
      file.get(), G_FILE_ATTRIBUTE_THUMBNAIL_PATH "," G_FILE_ATTRIBUTE_THUMBNAILING_FAILED
                  "," G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
      G_FILE_QUERY_INFO_NONE, nullptr, &error));
  if (!info) return "query file: " + takeMessage(error);

  std::string failure;
  GPtr<GdkPixbuf> picture(desktopPicture(info.get(), failure));
  if (!picture) return failure;
  GPtr<GdkPixbuf> jpeg(flattened(picture.get()));
  if (!jpeg) return "no thumbnail produced";
  failure = saveJpeg(jpeg.get(), thumbPath);
  if (failure.empty() && nonEmptyFile(thumbPath)) return "";
  unlink(thumbPath.c_str());
  return failure.empty() ? "no thumbnail produced" : failure;
}

}  // namespace ostrel
