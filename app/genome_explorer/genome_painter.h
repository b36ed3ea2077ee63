#pragma once

#include <cairo.h>

#include <cstdint>
#include <string_view>

#include "app/genome_explorer/genome_style.h"

typedef struct _PangoLayout PangoLayout;

namespace ov {

enum class TextAlign { left, centre, right };

struct GenomeTextStyle {
  double size = 13;
  bool semiBold = false;
  std::uint32_t color = GenomeStyle::text;
  bool bold = false;
  bool italic = false;
};

// Cairo painting of the explorer's shared marks, for screens, images and files alike.
namespace genome_painter {

void setColor(cairo_t* cr, std::uint32_t argb, double opacity = 1.0);
// Adds a rectangle with round corners (the radius limited to half the shorter side) to the path.
void roundedRect(cairo_t* cr, const GenomeRect& rect, double radius);
void drawPin(cairo_t* cr, GenomePoint centre, const GenomeFinding& finding, double radius,
             bool selected = false);
// The outline path of a chromosome (left as the current path).
void chromosomePath(cairo_t* cr, const GenomeRect& rect, const ChromosomeInfo& info, bool vertical);
// Bands clipped to the outline, then the outline stroked.
void drawChromosome(cairo_t* cr, const GenomeRect& rect, const ChromosomeInfo& info, bool vertical);
// One line of text, its top edge at the anchor's y, cut to `maxWidth`.
void paintText(cairo_t* cr, std::string_view text, GenomePoint anchor, const GenomeTextStyle& style,
               TextAlign align = TextAlign::centre, double maxWidth = 200);
// The two halves of paintText, for layouts kept between paints: a layout set up for the line,
// and the layout shown in the colour.
void setUpTextLayout(PangoLayout* layout, std::string_view text, const GenomeTextStyle& style,
                     double maxWidth);
void showTextLayout(cairo_t* cr, PangoLayout* layout, GenomePoint anchor, std::uint32_t argb,
                    TextAlign align);

}  // namespace genome_painter
}  // namespace ov
