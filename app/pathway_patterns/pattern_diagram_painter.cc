/*
 * Draws one area of the pattern diagram with Cairo and Pango. The links come first and the gene
 * boxes second, so that a box covers any line that runs beneath it. Positions, sizes and link
 * looks come from the geometry functions, while loads, flags and pattern genes come from the
 * result. Nothing is kept between calls, so the whole picture follows from the arguments.
 */
#include "app/pathway_patterns/pattern_diagram_painter.h"

#include <pangomm/layout.h>

#include <cmath>

#include "app/pathway_patterns/pattern_diagram_geometry.h"
#include "ui/paint_colour.h"

namespace ov {
namespace {

namespace pd = pattern_diagram;

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t rgb, double alpha = 1) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(0xFF000000 | rgb), alpha);
}

// `rgb` at `share` over white, opaque.
void setShade(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t rgb, double share) {
  // Mixes one channel with white: red 0xD2 is 0.824, and at a share of 0.24 it becomes 0.198 +
  // 0.76 = 0.958.
  const auto mix = [&](int shift) {
    return (((rgb >> shift) & 0xFF) / 255.0) * share + (1 - share);
  };
  ui::setSourceColour(cr, {mix(16), mix(8), mix(0)});
}

void roundedBox(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w, double h,
                double r) {
  // Starts afresh, as arc would otherwise draw a line from the current point to the first corner.
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

}  // namespace

void paintPatternDiagram(const Cairo::RefPtr<Cairo::Context>& cr, const PatternReference& reference,
                         const PatternResult& result, const std::string& area, double w, double h,
                         const std::string& fontFamily, const std::string& focusedGene) {
  const auto& layout = kDiagramLayout(area);
  // Gives null for a gene outside the layout. The loop below uses the result directly, so both
  // genes of each drawn link have to be nodes of this area.
  const auto find = [&](const std::string& gene) -> const LayoutNode* {
    for (const auto& node : layout) {
      if (node.gene == gene)
        return &node;
    }
    return nullptr;
  };
  for (const auto& drawn : diagramEdges(reference, result, area)) {
    const pd::EdgeLook look = pd::edgeLook(drawn.pct, drawn.flagged);
    const LayoutNode* u = find(drawn.edge->u);
    const LayoutNode* v = find(drawn.edge->v);
    const ArrowShape arrow =
        arrowShape(pd::centre(*u, w, h), pd::centre(*v, w, h), pd::boxWidth(u->gene) / 2,
                   pd::boxWidth(v->gene) / 2, look.width, pd::kArrowSizes);
    setColour(cr, look.rgb, look.opacity);
    cr->set_line_width(look.width);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->move_to(arrow.start.x, arrow.start.y);
    cr->line_to(arrow.end.x, arrow.end.y);
    cr->stroke();
    // The head is optional; without one the link is just its line.
    if (arrow.head) {
      const auto& p = *arrow.head;
      cr->move_to(p[0].x, p[0].y);
      cr->line_to(p[1].x, p[1].y);
      cr->line_to(p[2].x, p[2].y);
      cr->close_path();
      cr->fill();
    }
  }

  const OrderedSet patternGenes = result.patternGenes();
  for (const auto& node : layout) {
    const std::string gene(node.gene);
    const DiagramPoint c = pd::centre(node, w, h);
    const double bw = pd::boxWidth(gene);
    const double load = result.load(gene);
    const bool inPattern = patternGenes.contains(gene);
    roundedBox(cr, c.x - bw / 2, c.y - 11, bw, 22, 5);
    // An opaque tint is used here, not a transparent red, because links painted earlier would show
    // through the box.
    if (load > 0)
      setShade(cr, pd::kRed, pd::fillOpacity(load));
    else
      ui::setSourceColour(cr, ui::palette::kWhite);
    cr->fill_preserve();
    if (load > 0)
      setColour(cr, pd::kRed);
    else
      setColour(cr, pd::kBlueGrey, 0.6);
    cr->set_line_width(inPattern ? 2.2 : 1.0);
    cr->stroke();
    if (gene == focusedGene) {
      // The ring lies 4 pixels outside the box on each side, which makes the height 22 + 8 = 30.
      roundedBox(cr, c.x - bw / 2 - 4, c.y - 15, bw + 8, 30, 7);
      ui::setSourceColour(cr, ui::palette::kTeal);
      cr->set_line_width(2);
      cr->stroke();
    }

    auto text = Pango::Layout::create(cr);
    Pango::FontDescription font;
    font.set_family(fontFamily);
    // An absolute size is in device units, so the text does not grow with the font resolution
    // while the box widths stay fixed.
    font.set_absolute_size(11 * PANGO_SCALE);
    font.set_weight(inPattern ? Pango::WEIGHT_BOLD : Pango::WEIGHT_MEDIUM);
    text->set_font_description(font);
    text->set_text(gene);
    int tw = 0;
    int th = 0;
    text->get_pixel_size(tw, th);
    setColour(cr, pd::kLabel);
    // Uses the measured text size to centre the label. Dividing by 2.0 keeps the half pixel of an
    // odd width.
    cr->move_to(c.x - tw / 2.0, c.y - th / 2.0);
    text->show_in_cairo_context(cr);
  }
}

}  // namespace ov
