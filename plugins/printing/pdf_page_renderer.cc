#include "plugins/printing/pdf_page_renderer.h"

#include <poppler.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace ov::plugins {

PdfPageRenderer::PdfPageRenderer(std::string_view pdfBytes) {
  g_autoptr(GBytes) bytes = g_bytes_new(pdfBytes.data(), pdfBytes.size());
  g_autoptr(GError) error = nullptr;
  document_ = poppler_document_new_from_bytes(bytes, nullptr, &error);
  if (document_ == nullptr) {
    throw std::runtime_error(std::string("The document is not a readable PDF: ") +
                             (error ? error->message : "unknown error"));
  }
}

PdfPageRenderer::~PdfPageRenderer() {
  g_object_unref(document_);
}

int PdfPageRenderer::pageCount() const {
  return poppler_document_get_n_pages(document_);
}

CairoSurface PdfPageRenderer::renderPage(int index, double scale) const {
  std::unique_ptr<PopplerPage, decltype(&g_object_unref)> owned(
      poppler_document_get_page(document_, index), &g_object_unref);
  PopplerPage* page = owned.get();
  if (page == nullptr) {
    throw std::out_of_range("No page " + std::to_string(index));
  }
  double width = 0;
  double height = 0;
  poppler_page_get_size(page, &width, &height);
  CairoSurface surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * scale)),
                                 static_cast<int>(std::ceil(height * scale))),
      &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  poppler_page_render(page, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace ov::plugins
