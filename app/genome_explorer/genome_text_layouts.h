#pragma once

#include <cairo.h>

#include <cstddef>
#include <string_view>

#include "app/genome_explorer/genome_painter.h"
#include "ui/text_layout_cache.h"

namespace ov {

// Text layouts kept from one paint to the next. Measuring text is the costly part of painting a
// chromosome track frame after frame, and most of its texts (band names, genes, stack labels,
// ruler marks) come back in the next frame. The layouts follow the target's font options and
// scale; all are dropped when those change or when more than `kLimit` are kept.
class GenomeTextLayouts {
 public:
  static constexpr std::size_t kLimit = 4096;

  // Paints as genome_painter::paintText does.
  void paint(cairo_t* cr, std::string_view text, GenomePoint anchor, const GenomeTextStyle& style,
             TextAlign align = TextAlign::centre, double maxWidth = 200);
  std::size_t size() const { return layouts_.size(); }

 private:
  ui::TextLayoutCache layouts_{kLimit};
};

}  // namespace ov
