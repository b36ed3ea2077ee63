#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <string_view>

#include "pdf/preview/pdf_pages.h"

namespace ov::plugins {

using CairoSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// The pages of one PDF document, drawn onto image surfaces for the on-screen preview.
class PdfPageRenderer {
 public:
  // Throws std::runtime_error when the bytes are not a readable PDF or poppler's library is
  // missing.
  explicit PdfPageRenderer(std::string_view pdfBytes);
  ~PdfPageRenderer();
  PdfPageRenderer(const PdfPageRenderer&) = delete;
  PdfPageRenderer& operator=(const PdfPageRenderer&) = delete;

  int pageCount() const;
  // A white page of the PDF's size in points times scale, in pixels.
  CairoSurface renderPage(int index, double scale) const;

 private:
  std::string bytes_;
  std::unique_ptr<pdf::PdfPages> document_;
};

}  // namespace ov::plugins
