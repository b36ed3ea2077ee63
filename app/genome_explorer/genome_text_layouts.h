#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/genome_explorer/genome_painter.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace ov {

// Text layouts kept from one paint to the next. Measuring text is the costly part of painting a
// chromosome track frame after frame, and most of its texts (band names, genes, stack labels,
// ruler marks) come back in the next frame. The layouts follow the target's font options and
// scale; all are dropped when those change or when more than `kLimit` are kept.
class GenomeTextLayouts {
 public:
  static constexpr std::size_t kLimit = 4096;

  GenomeTextLayouts();
  ~GenomeTextLayouts();
  GenomeTextLayouts(const GenomeTextLayouts&) = delete;
  GenomeTextLayouts& operator=(const GenomeTextLayouts&) = delete;

  // Paints as genome_painter::paintText does.
  void paint(cairo_t* cr, std::string_view text, GenomePoint anchor, const GenomeTextStyle& style,
             TextAlign align = TextAlign::centre, double maxWidth = 200);
  std::size_t size() const { return layouts_.size(); }

 private:
  void clear();

  PangoContext* context_ = nullptr;
  // What the context was last updated for: the target's font options and the matrix's scale.
  cairo_font_options_t* options_ = nullptr;
  std::array<double, 4> scale_{};
  std::unordered_map<std::string, PangoLayout*> layouts_;
};

}  // namespace ov
