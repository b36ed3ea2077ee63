#include "app/genome_explorer/genome_painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/paint_variant.h"

namespace ov::genome_painter {
void roundedRect(cairo_t* cr, const GenomeRect& r, double radius) {
  radius = std::min({radius, r.width() / 2, r.height() / 2});
  if (radius <= 0) {
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    return;
  }
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right - radius, r.top + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, r.right - radius, r.bottom - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, r.left + radius, r.bottom - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, r.left + radius, r.top + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void setColor(cairo_t* cr, std::uint32_t argb, double opacity) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb), opacity);
}

void drawPin(cairo_t* cr, GenomePoint centre, const GenomeFinding& finding, double radius,
             bool selected) {
  cairo_save(cr);
  cairo_new_path(cr);
  if (GenomeStyle::halfPin(finding)) {
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
    setColor(cr, GenomeStyle::white);
    cairo_fill(cr);
    // From the bottom, half a turn clockwise through the left side to the top.
    cairo_move_to(cr, centre.x, centre.y);
    cairo_arc(cr, centre.x, centre.y, radius, M_PI / 2, 3 * M_PI / 2);
    cairo_close_path(cr);
    setColor(cr, GenomeStyle::teal);
    cairo_fill(cr);
  } else {
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
    setColor(cr, GenomeStyle::pinFill(finding));
    cairo_fill(cr);
  }
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
  cairo_set_line_width(cr, GenomeStyle::pinStrokeWidth(selected));
  setColor(cr, GenomeStyle::pinOutline(finding, selected));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void chromosomePath(cairo_t* cr, const GenomeRect& rect, const ChromosomeInfo& info,
                    bool vertical) {
  const ChromosomeOutline outline = GenomeStyle::chromosomePath(rect, info, vertical);
  cairo_new_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  roundedRect(cr, outline.pArm, outline.cornerRadius);
  roundedRect(cr, outline.qArm, outline.cornerRadius);
  if (outline.bridge.width() > 0 && outline.bridge.height() > 0)
    cairo_rectangle(cr, outline.bridge.left, outline.bridge.top, outline.bridge.width(),
                    outline.bridge.height());
}

void drawChromosome(cairo_t* cr, const GenomeRect& rect, const ChromosomeInfo& info,
                    bool vertical) {
  cairo_save(cr);
  chromosomePath(cr, rect, info, vertical);
  cairo_clip(cr);
  const double length = info.length > 0 ? static_cast<double>(info.length) : 1.0;
  for (const CytoBand& band : info.bands) {
    setColor(cr, GenomeStyle::band(band.stain));
    if (vertical) {
      const double y0 = rect.top + static_cast<double>(band.start) / length * rect.height();
      const double y1 = rect.top + static_cast<double>(band.end) / length * rect.height();
      cairo_rectangle(cr, rect.left, y0, rect.width(), y1 - y0);
    } else {
      const double x0 = rect.left + static_cast<double>(band.start) / length * rect.width();
      const double x1 = rect.left + static_cast<double>(band.end) / length * rect.width();
      cairo_rectangle(cr, x0, rect.top, x1 - x0, rect.height());
    }
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_save(cr);
  chromosomePath(cr, rect, info, vertical);
  cairo_set_line_width(cr, 1);
  setColor(cr, GenomeStyle::outline);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void setUpTextLayout(PangoLayout* layout, std::string_view text, const GenomeTextStyle& style,
                     double maxWidth) {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, "Open Sans");
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  pango_font_description_set_weight(font, style.bold       ? PANGO_WEIGHT_BOLD
                                          : style.semiBold ? PANGO_WEIGHT_SEMIBOLD
                                                           : PANGO_WEIGHT_NORMAL);
  if (style.italic)
    pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
}

void showTextLayout(cairo_t* cr, PangoLayout* layout, GenomePoint anchor, std::uint32_t argb,
                    TextAlign align) {
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  double x = anchor.x;
  if (align == TextAlign::centre)
    x -= width / 2.0;
  else if (align == TextAlign::right)
    x -= width;
  cairo_save(cr);
  setColor(cr, argb);
  cairo_move_to(cr, x, anchor.y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

void paintText(cairo_t* cr, std::string_view text, GenomePoint anchor, const GenomeTextStyle& style,
               TextAlign align, double maxWidth) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  setUpTextLayout(layout, text, style, maxWidth);
  showTextLayout(cr, layout, anchor, style.color, align);
  g_object_unref(layout);
}

}  // namespace ov::genome_painter
