/*
 * Draws a laid out hormone diagram with Cairo and Pango. Layout and painting share the text
 * method, so the words are measured and drawn with the same font, weight and wrap width. Call
 * layout first to get a scene, then pass that scene to paint, which takes the positions as they
 * are. Painting goes in three passes, arrows, then label pills, then node boxes, so later layers
 * cover earlier ones.
 */
#include "app/pathway_patterns/hormone_diagram_painter.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "ui/paint_variant.h"

namespace ov {
namespace {

// The top byte is filled in because the colours are plain 0xRRGGBB; transparency comes from the
// alpha argument alone.
void setRgb(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(0xFF000000u | rgb), alpha);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side, as larger corner arcs would overlap.
  r = std::min(r, std::min(w, h) / 2);
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // first arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Holds what varies between layouts, so texts that differ only in weight or wrap do not share one.
// The font family is left out because it is set only in the constructor. The text comes last, so a
// "|" inside it cannot be mistaken for a separator.
std::string keyOf(const std::string& text, double size, bool bold, double wrapWidth) {
  return std::to_string(size) + "|" + (bold ? "b" : "m") + "|" + std::to_string(wrapWidth) + "|" +
         text;
}

}  // namespace

PangoLayout* HormoneDiagramPainter::text(const std::string& text, double size, bool bold,
                                         double wrapWidth) {
  return layouts_.layout(keyOf(text, size, bold, wrapWidth), [&](PangoLayout* layout) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family_.c_str());
    // An absolute size is in device units rather than points, so the font resolution does not
    // scale it and it stays in step with the box geometry.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_MEDIUM);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  });
}

HormoneDiagramScene HormoneDiagramPainter::layout(cairo_t* cr, const HormoneDiagramFrame& frame,
                                                  const std::vector<const HormoneStep*>& steps) {
  layouts_.follow(cr);
  return layoutHormoneDiagram(
      frame, steps, [this](const std::string& words, double size, bool bold, double wrap) {
        PangoRectangle ink;
        PangoRectangle logical;
        // The logical rectangle is used, not the ink, so box height follows the line height and
        // not which letters have ascenders or descenders.
        pango_layout_get_pixel_extents(text(words, size, bold, wrap), &ink, &logical);
        return TextExtent{static_cast<double>(logical.width), static_cast<double>(logical.height)};
      });
}

void HormoneDiagramPainter::paint(cairo_t* cr, const HormoneDiagramScene& scene) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const HormoneStepArrow& arrow : scene.arrows) {
    // The halo goes under its own line and shows 4.5 on either side, being 9 wider.
    if (arrow.halo) {
      setRgb(cr, 0xD9A21B, 0.35);
      cairo_set_line_width(cr, arrow.width + 9);
      cairo_move_to(cr, arrow.from.x, arrow.from.y);
      cairo_line_to(cr, arrow.to.x, arrow.to.y);
      cairo_stroke(cr);
    }
    setRgb(cr, arrow.color);
    cairo_set_line_width(cr, arrow.width);
    cairo_move_to(cr, arrow.from.x, arrow.from.y);
    cairo_line_to(cr, arrow.lineEnd.x, arrow.lineEnd.y);
    cairo_stroke(cr);
    cairo_move_to(cr, arrow.head[0].x, arrow.head[0].y);
    cairo_line_to(cr, arrow.head[1].x, arrow.head[1].y);
    cairo_line_to(cr, arrow.head[2].x, arrow.head[2].y);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // A separate pass, so that no arrow runs across a label painted earlier.
  for (const HormoneStepArrow& arrow : scene.arrows) {
    if (arrow.label.empty())
      continue;
    ui::setSourceColour(cr, ui::palette::kWhite, 0.92);
    roundedRect(cr, arrow.pillOrigin.x, arrow.pillOrigin.y, arrow.pillSize.width,
                arrow.pillSize.height, 3);
    cairo_fill(cr);
    setRgb(cr, arrow.changed ? arrow.color : 0x607D8B);
    PangoLayout* layout = text(arrow.label, 9.5, arrow.boldLabel, arrow.labelWrap);
    // Centred lines: the layout's box is as wide as the wrap, the text sits in its middle.
    cairo_move_to(cr, arrow.labelCentre.x - arrow.labelWrap / 2, arrow.pillOrigin.y + 1);
    pango_cairo_show_layout(cr, layout);
  }
  for (const HormoneNodeBox& box : scene.nodes) {
    const double x = box.centre.x - box.halfWidth;
    const double y = box.centre.y - box.halfHeight;
    roundedRect(cr, x, y, 2 * box.halfWidth, 2 * box.halfHeight, 6);
    setRgb(cr, box.highlighted ? 0xFFF6E0 : 0xF7FAFA);
    // Keeps the path, which the stroke below needs for the border.
    cairo_fill_preserve(cr);
    if (box.highlighted) {
      setRgb(cr, 0xD9A21B);
      cairo_set_line_width(cr, 1.8);
    } else {
      setRgb(cr, 0x607D8B, 0.55);
      cairo_set_line_width(cr, 1.0);
    }
    cairo_stroke(cr);
    setRgb(cr, 0x263238);
    // Size, weight and wrap must equal those used for measuring in layoutHormoneDiagram, or the
    // lines may break differently and leave the box.
    PangoLayout* layout = text(box.label, 11, box.highlighted, box.wrapWidth);
    // Centred text sits in the middle of the wrap width, so the origin is taken from that and not
    // from the box edge. The 5 is half of the 10 added to the text height.
    cairo_move_to(cr, box.centre.x - box.wrapWidth / 2, y + 5);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_restore(cr);
}

}  // namespace ov
