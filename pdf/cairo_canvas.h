#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "pdf/canvas.h"
#include "pdf/xref_repair.h"
#include "platform/text/classic_numbers.h"

typedef struct _cairo cairo_t;

namespace ov::pdf {

// Draws onto a cairo PDF surface that writes into memory, or hands each finished piece of the
// file to a writer (which returns false when it could not write it). Made, drawn on and finished
// on one thread, whose C library reads numbers the C way meanwhile (GTK sets LC_NUMERIC).
class CairoCanvas : public Canvas {
 public:
  using Writer = std::function<bool(const char* data, std::size_t length)>;

  CairoCanvas();
  explicit CairoCanvas(Writer writer);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void beginDocument(const DocumentInfo& info) override;
  void beginPage(Size size) override;
  void endPage() override;
  void save() override;
  void restore() override;
  void translate(double dx, double dy) override;
  void clipRect(const Rect& rect) override;
  void clipPath(const Path& path) override;
  void fill(const Path& path, Color color) override;
  void stroke(const Path& path, Color color, const Stroke& stroke) override;
  void text(PangoLayout* layout, Point origin, const std::string& text) override;
  void image(cairo_surface_t* image, const Rect& dest) override;
  void link(const std::vector<Rect>& areas, const std::string& uri) override;

  // Closes the surface; the PDF file's bytes (empty when they went to a writer). Throws
  // std::runtime_error when the file could not be made or written.
  std::string finish();

 private:
  void addPath(const Path& path);

  // First, so it holds until the surface is gone.
  ov::text::ClassicNumbers classicNumbers_;
  std::string bytes_;
  XrefRepair repair_;
  Writer writer_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  bool pageOpen_ = false;
  bool firstPage_ = true;
};

}  // namespace ov::pdf
