#include "ui/png_export.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace ov::ui {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::vector<std::uint8_t> encode(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  std::vector<std::uint8_t> bytes;
  surface->flush();
  if (cairo_surface_write_to_png_stream(surface->cobj(), appendBytes, &bytes) !=
      CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("Could not encode the picture as PNG");
  }
  return bytes;
}

Cairo::RefPtr<Cairo::ImageSurface> scaledSurface(int width, int height, double pixelRatio) {
  if (width <= 0 || height <= 0 || !(pixelRatio > 0)) {
    throw std::runtime_error("Nothing to draw: the picture has no size");
  }
  const int pixelWidth = static_cast<int>(std::ceil(width * pixelRatio));
  const int pixelHeight = static_cast<int>(std::ceil(height * pixelRatio));
  return Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, pixelWidth, pixelHeight);
}

}  // namespace

std::vector<std::uint8_t> paintToPng(const Painter& painter, int width, int height,
                                     double pixelRatio) {
  auto surface = scaledSurface(width, height, pixelRatio);
  auto cr = Cairo::Context::create(surface);
  cr->scale(pixelRatio, pixelRatio);
  painter(cr);
  return encode(surface);
}

std::vector<std::uint8_t> widgetToPng(Gtk::Widget& widget, double pixelRatio) {
  if (!widget.get_mapped())
    throw std::runtime_error("Nothing to draw: the widget is not shown");
  auto surface =
      scaledSurface(widget.get_allocated_width(), widget.get_allocated_height(), pixelRatio);
  auto cr = Cairo::Context::create(surface);
  cr->scale(pixelRatio, pixelRatio);
  gtk_widget_draw(widget.gobj(), cr->cobj());
  return encode(surface);
}

void writePngFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw std::runtime_error("Could not write " + path);
}

}  // namespace ov::ui
