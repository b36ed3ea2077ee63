#include "plugins/printing/pdf_page_renderer.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ov::plugins {

PdfPageRenderer::PdfPageRenderer(std::string_view pdfBytes)
    : bytes_(pdfBytes), document_(pdf::openPdfPages(bytes_)) {}

PdfPageRenderer::~PdfPageRenderer() = default;

int PdfPageRenderer::pageCount() const {
  return document_->pageCount();
}

CairoSurface PdfPageRenderer::renderPage(int index, double scale) const {
  double width = 0;
  double height = 0;
  if (!document_->pageSize(index, width, height)) {
    throw std::out_of_range("No page " + std::to_string(index));
  }
  CairoSurface surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(width * scale)),
                                 static_cast<int>(std::ceil(height * scale))),
      &cairo_surface_destroy);
  cairo_t* cr = cairo_create(surface.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, scale, scale);
  document_->render(index, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace ov::plugins
