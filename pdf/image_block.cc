#include "pdf/image_block.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>

namespace ov::pdf {

namespace {

bool isJpeg(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Straight RGBA to cairo's premultiplied native-endian ARGB.
cairo_surface_t* surfaceOf(GdkPixbuf* pixbuf) {
  const int w = gdk_pixbuf_get_width(pixbuf);
  const int h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  cairo_surface_t* surface =
      cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  cairo_surface_flush(surface);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  const int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int dstStride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    const guchar* s = src + static_cast<std::ptrdiff_t>(y) * srcStride;
    auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * dstStride);
    for (int x = 0; x < w; ++x, s += channels) {
      const std::uint32_t a = alpha ? s[3] : 255;
      auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      d[x] = (a << 24) | (pre(s[0]) << 16) | (pre(s[1]) << 8) | pre(s[2]);
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace

std::shared_ptr<Picture> Picture::fromBytes(const std::vector<std::uint8_t>& bytes) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  const bool ok = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) &&
                  gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf == nullptr) {
    std::string detail = error != nullptr ? error->message : "no picture";
    if (error != nullptr)
      g_error_free(error);
    if (!ok)
      gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    throw ImageError("Unreadable picture: " + detail);
  }
  GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
  gchar* name = format != nullptr ? gdk_pixbuf_format_get_name(format) : nullptr;
  const std::string formatName = name != nullptr ? name : "";
  g_free(name);
  if (formatName != "png" && formatName != "jpeg") {
    g_object_unref(loader);
    throw ImageError("Unsupported picture format: " + formatName);
  }
  auto picture = std::shared_ptr<Picture>(new Picture());
  picture->surface_ = surfaceOf(pixbuf);
  g_object_unref(loader);
  if (isJpeg(bytes)) {
    auto* copy = static_cast<unsigned char*>(g_malloc(bytes.size()));
    std::memcpy(copy, bytes.data(), bytes.size());
    cairo_surface_set_mime_data(picture->surface_, CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), g_free,
                                copy);
  }
  return picture;
}

Picture::~Picture() {
  if (surface_ != nullptr)
    cairo_surface_destroy(surface_);
}

int Picture::pixelWidth() const {
  return cairo_image_surface_get_width(surface_);
}

int Picture::pixelHeight() const {
  return cairo_image_surface_get_height(surface_);
}

ImageBlock::ImageBlock(std::shared_ptr<Picture> picture, std::optional<double> width,
                       std::optional<double> height, ImageFit fit)
    : picture_(std::move(picture)), width_(width), height_(height), fit_(fit) {}

double ImageBlock::intrinsicWidth(const LayoutContext&) {
  return width_.value_or(picture_->pixelWidth());
}

Size ImageBlock::layout(const LayoutContext&, double maxWidth) {
  const double w = width_ ? std::min(*width_, maxWidth) : maxWidth;
  const double aspect =
      static_cast<double>(picture_->pixelHeight()) / std::max(1, picture_->pixelWidth());
  size_ = {w, height_.value_or(w * aspect)};
  return size_;
}

void ImageBlock::paint(Canvas& canvas, Point origin) const {
  const double pw = picture_->pixelWidth();
  const double ph = picture_->pixelHeight();
  Rect dest{origin.x, origin.y, size_.width, size_.height};
  if (fit_ != ImageFit::fill && pw > 0 && ph > 0) {
    const double sx = size_.width / pw;
    const double sy = size_.height / ph;
    const double s = fit_ == ImageFit::contain ? std::min(sx, sy) : std::max(sx, sy);
    dest = {origin.x + (size_.width - pw * s) / 2, origin.y + (size_.height - ph * s) / 2, pw * s,
            ph * s};
  }
  canvas.save();
  canvas.clipRect({origin.x, origin.y, size_.width, size_.height});
  canvas.image(picture_->surface(), dest);
  canvas.restore();
}

BlockPtr image(std::shared_ptr<Picture> picture, std::optional<double> width,
               std::optional<double> height, ImageFit fit) {
  return std::make_shared<ImageBlock>(std::move(picture), width, height, fit);
}

}  // namespace ov::pdf
