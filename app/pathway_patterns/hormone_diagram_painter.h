#pragma once

#include <cairo.h>

#include <string>

#include "app/pathway_patterns/hormone_diagram_layout.h"
#include "ui/text_layout_cache.h"

namespace ov {

// Paints the hormone pathway diagram: arrows (halo, line, head), gene label pills, node boxes.
// Its text layouts are kept in `layouts` between paints.
class HormoneDiagramPainter {
 public:
  explicit HormoneDiagramPainter(std::string fontFamily = "Sans")
      : family_(std::move(fontFamily)) {}

  // Lays out the frame's steps on the target of `cr` (measuring with the kept layouts).
  HormoneDiagramScene layout(cairo_t* cr, const HormoneDiagramFrame& frame,
                             const std::vector<const HormoneStep*>& steps);
  void paint(cairo_t* cr, const HormoneDiagramScene& scene);
  std::size_t keptLayouts() const { return layouts_.size(); }

 private:
  PangoLayout* text(const std::string& text, double size, bool bold, double wrapWidth);

  std::string family_;
  ui::TextLayoutCache layouts_;
};

}  // namespace ov
