/*
 * Draws a chromosome track with cairo in horizontal strips at fixed y positions, from the overview
 * at the top to the pins at the bottom. Positions that depend on the view come from the finished
 * layout, so paintTrack decides little beyond colours, clamping and text. It calls
 * paintChromosomeSpan twice, once for the whole chromosome and once for the visible stretch, and
 * that function shapes the body through outlinePath and armPath. The order of painting matters,
 * because later shapes cover earlier ones.
 */
#include "app/genome_explorer/track_painter.h"

#include <algorithm>
#include <cmath>

#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_text_layouts.h"
#include "app/genome_explorer/track_window.h"

namespace ov {

namespace {

using genome_painter::setColor;

// A rectangle whose left and right ends are rounded only when asked.
void armPath(cairo_t* cr, GenomeRect rect, double radius, bool roundLeft, bool roundRight) {
  // The radius is held to half the shorter side so that arcs at opposite ends cannot overlap. A
  // piece 6 px wide and 28 px high with a radius of 14 gets min(14, 3, 14) = 3.
  const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
  const double rl = roundLeft ? r : 0;
  const double rr = roundRight ? r : 0;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, rect.left + rl, rect.top);
  cairo_line_to(cr, rect.right - rr, rect.top);
  if (rr > 0)
    cairo_arc(cr, rect.right - rr, rect.top + rr, rr, -M_PI / 2, 0);
  cairo_line_to(cr, rect.right, rect.bottom - rr);
  if (rr > 0)
    cairo_arc(cr, rect.right - rr, rect.bottom - rr, rr, 0, M_PI / 2);
  cairo_line_to(cr, rect.left + rl, rect.bottom);
  if (rl > 0)
    cairo_arc(cr, rect.left + rl, rect.bottom - rl, rl, M_PI / 2, M_PI);
  cairo_line_to(cr, rect.left, rect.top + rl);
  if (rl > 0)
    cairo_arc(cr, rect.left + rl, rect.top + rl, rl, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Cut to the visible stretch, so that a deep zoom never hands cairo coordinates millions of pixels
// wide.
GenomeRect within(GenomeRect rect, double left, double right) {
  // A rectangle wholly outside the stretch comes back with left greater than right, so callers
  // must test for a positive width before drawing it.
  rect.left = std::max(rect.left, left);
  rect.right = std::min(rect.right, right);
  return rect;
}

// Leaves both arms and the bridge as one path for the caller to clip or stroke. All pieces run in
// the same direction, so under the winding rule their overlaps stay inside. The fill rule is
// changed on the context, which is why the caller brackets this with cairo_save and cairo_restore.
void outlinePath(cairo_t* cr, const ChromosomeOutline& outline, double left, double right) {
  cairo_new_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (const GenomeRect& arm : {outline.pArm, outline.qArm}) {
    // The rounding below is decided by the uncut arm: an end that was cut off is drawn square, and
    // only a true end of the arm is round.
    const GenomeRect shown = within(arm, left, right);
    if (shown.width() > 0)
      armPath(cr, shown, outline.cornerRadius, arm.left >= left, arm.right <= right);
  }
  const GenomeRect bridge = within(outline.bridge, left, right);
  if (bridge.width() > 0 && bridge.height() > 0)
    cairo_rectangle(cr, bridge.left, bridge.top, bridge.width(), bridge.height());
}

}  // namespace

void paintChromosomeSpan(cairo_t* cr, const GenomeRect& target, const ChromosomeInfo& info,
                         double from, double to) {
  // An empty or reversed range counts as one base pair, which keeps the scale below finite.
  const double span = to - from > 0 ? to - from : 1;
  const double perBp = target.width() / span;
  const double length = static_cast<double>(info.length);
  // The whole chromosome at the view's scale, mostly outside the target in a deep zoom. With a
  // target from 16 to 516 and a view from 10 Mb to 20 Mb of 100 Mb, perBp is 0.00005 and this runs
  // from -484 to 4516.
  const GenomeRect full{target.left - from * perBp, target.top,
                        target.left + (length - from) * perBp, target.bottom};
  const ChromosomeOutline outline = GenomeStyle::chromosomePath(full, info, false);
  // One pixel of slack on each side leaves room for the outline, whose stroke lies half outside
  // the shape.
  const double left = target.left - 1;
  const double right = target.right + 1;
  cairo_save(cr);
  cairo_rectangle(cr, left, target.top - 1, right - left, target.height() + 2);
  cairo_clip(cr);
  // This inner state holds the clip to the body's shape, which keeps the square band fills inside
  // the round ends. It is dropped before the outline is stroked, or the outer half of the line
  // would be lost.
  cairo_save(cr);
  // The path is cut 40 px beyond the clip, so the straight edges made by cutting are never seen as
  // strokes.
  outlinePath(cr, outline, left - 40, right + 40);
  cairo_clip(cr);
  for (const CytoBand& band : info.bands) {
    if (static_cast<double>(band.end) < from || static_cast<double>(band.start) > to)
      continue;
    const double x0 = std::max(full.left + static_cast<double>(band.start) * perBp, left);
    const double x1 = std::min(full.left + static_cast<double>(band.end) * perBp, right);
    setColor(cr, GenomeStyle::band(band.stain));
    cairo_rectangle(cr, x0, target.top, x1 - x0, target.height());
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // The path has to be built again, since clipping and filling each consume the current path.
  outlinePath(cr, outline, left - 40, right + 40);
  cairo_set_line_width(cr, 1);
  setColor(cr, GenomeStyle::outline);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paintTrack(cairo_t* cr, const TrackLayout& layout, const GenomeFinding* selected,
                GenomeTextLayouts& texts) {
  const double w = layout.width();
  const double margin = TrackWindow::kMargin;
  const ChromosomeInfo& info = layout.info();
  const double length = static_cast<double>(info.length);
  if (w <= 2 * margin)
    return;  // no room to draw into

  // Overview and the window of the view.
  paintChromosomeSpan(cr, {margin, 14, w - margin, 24}, info, 0, length);
  const double xs = layout.overviewX(layout.start());
  const double xe = layout.overviewX(layout.end());
  // The frame is at least 5 px wide, from xs - 1 to xs + 4, so a deep zoom stays visible. On a 500
  // px overview of 100 Mb, a view of 20 kb would cover only 0.1 px.
  genome_painter::roundedRect(cr, {xs - 1, 10, std::max(xe + 1, xs + 4), 28}, 3);
  cairo_set_line_width(cr, 2);
  setColor(cr, GenomeStyle::selection);
  cairo_stroke(cr);

  // Ruler.
  const GenomeTextStyle rulerText{.size = 10, .color = GenomeStyle::muted};
  for (double t : layout.ticks()) {
    const double x = layout.x(t);
    setColor(cr, GenomeStyle::muted);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x, 52);
    cairo_line_to(cr, x, 57);
    cairo_stroke(cr);
    texts.paint(cr, GenomeStyle::formatMb(std::llround(t)), {x, 38}, rulerText);
  }

  // Zoomed body and band names.
  paintChromosomeSpan(cr, {margin, 62, w - margin, 90}, info, layout.start(), layout.end());
  const GenomeTextStyle bandText{.size = 10};
  for (const CytoBand& band : info.bands) {
    if (static_cast<double>(band.end) < layout.start() ||
        static_cast<double>(band.start) > layout.end())
      continue;
    // Limiting the band to the drawing area centres its name on the visible part, not on a middle
    // that may be out of view.
    const double c = std::max(layout.x(static_cast<double>(band.start)), margin);
    const double d = std::min(layout.x(static_cast<double>(band.end)), w - margin);
    // The width of the name is estimated at 6.5 px a character plus 8 px of padding. A
    // five-character name needs more than 40.5 px and is otherwise left out.
    if (d - c > 6.5 * static_cast<double>(band.name.size()) + 8)
      texts.paint(cr, band.name, {(c + d) / 2, 69}, bandText);
  }

  // Gold spans.
  for (const GhostBand& band : layout.ghosts()) {
    if (auto range = layout.ghostSpan(band)) {
      genome_painter::roundedRect(cr, {range->first, 94, range->second, 99}, 2);
      setColor(cr, GenomeStyle::gold);
      cairo_fill(cr);
    }
  }

  // Genes.
  for (const TrackLayout::GeneRow& row : layout.geneRows()) {
    genome_painter::roundedRect(cr, row.bar, 2);
    setColor(cr, row.covered ? GenomeStyle::teal : GenomeStyle::unreadGene);
    cairo_fill(cr);
    if (row.labelled) {
      const GenomeTextStyle geneText{.size = 10,
                                     .color = row.covered ? GenomeStyle::teal : GenomeStyle::text,
                                     .bold = row.covered};
      texts.paint(cr, row.gene->symbol, {row.bar.left, row.bar.bottom + 1}, geneText,
                  TextAlign::left, 140);
    }
  }
  if (layout.showsZoomHint()) {
    texts.paint(cr,
                "Zoom in to see every gene Orvanta panels read (only genes your "
                "reports cover are shown at this scale)",
                {w / 2, 204}, {.size = 10, .color = GenomeStyle::muted, .italic = true},
                TextAlign::centre, w - 32);
  }

  // Pins on stems.
  setColor(cr, GenomeStyle::referenceFill);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, margin, 304);
  cairo_line_to(cr, w - margin, 304);
  cairo_stroke(cr);
  setColor(cr, GenomeStyle::referenceOutline);
  // The stems are gathered into one path and stroked together before any pin is drawn, so the pins
  // cover their upper ends.
  for (const TrackLayout::Pin& pin : layout.pins()) {
    cairo_move_to(cr, pin.centre.x, 304);
    cairo_line_to(cr, pin.centre.x, pin.centre.y);
  }
  cairo_stroke(cr);
  // Selection compares addresses: `selected` must point to the very finding the layout holds, as
  // an equal copy gets no ring. Null selects nothing.
  for (const TrackLayout::Pin& pin : layout.pins())
    genome_painter::drawPin(cr, pin.centre, *pin.finding, 6, pin.finding == selected);
  const GenomeTextStyle stackText{.size = 10, .semiBold = true};
  for (const TrackLayout::StackLabel& label : layout.stackLabels())
    texts.paint(cr, label.text, label.anchor, stackText);
}

}  // namespace ov
