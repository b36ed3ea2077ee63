/*
 * Draws the map in layers from positions that the layout has already worked out. Bodies with their
 * names and locked counts come first, then the gold marks, then the pins on top. Pins go through
 * `MarkStamps`, which needs a key that tells apart marks that look different; the colouring mode
 * decides both that key and the drawing.
 */
#include "app/genome_explorer/karyogram_painter.h"

#include <cmath>

#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/mark_stamps.h"

namespace ov {

namespace {

// Pins that look alike share a kind: a half pin is teal and white whatever its fill, which no
// full pin has as 0 (a transparent pin is 0x00FFFFFF).
std::uint64_t pinKind(const GenomeFinding& finding) {
  // The fill takes the upper 32 bits and the outline the lower. `fill` has to be 64 bits wide
  // before the shift, or its value would be lost.
  const std::uint64_t fill = GenomeStyle::halfPin(finding) ? 0 : GenomeStyle::pinFill(finding);
  return fill << 32 | GenomeStyle::pinOutline(finding, false);
}

// Only the first row's source counts. A finding with no rows, or with an id missing from the
// table, gets the muted colour.
std::uint32_t sourceColor(const GenomeFinding& finding) {
  if (!finding.rows.empty()) {
    for (const GenomeReportSource& source : kGenomeReportSources) {
      if (source.id == finding.rows.front().first)
        return source.color;
    }
  }
  return GenomeStyle::muted;
}

}  // namespace

void paintKaryogram(cairo_t* cr, const KaryogramLayout& layout, const GenomeReference& reference,
                    PinColoring coloring) {
  for (const std::string& chrom : drawnChromosomes()) {
    auto rect = layout.rects().find(chrom);
    const ChromosomeInfo* info = reference.chromosome(chrom);
    if (rect == layout.rects().end() || info == nullptr)
      continue;
    const GenomeRect& body = rect->second;
    genome_painter::drawChromosome(cr, body, *info, true);
    const double centre = (body.left + body.right) / 2;
    genome_painter::paintText(cr, chrom, {centre, body.bottom + 6}, {13, true, GenomeStyle::text});
    int locked = 0;
    // Sums the chromosome's bands into one label: totals of 3 and 4 show as "+7", while a sum of
    // zero shows nothing.
    for (const auto& mark : layout.ghostMarks()) {
      if (mark.band->chrom == chrom)
        locked += mark.band->total();
    }
    if (locked > 0) {
      genome_painter::paintText(cr, "+" + std::to_string(locked), {centre, body.bottom + 22},
                                {10, true, GenomeStyle::gold});
    }
  }
  for (const auto& mark : layout.ghostMarks()) {
    genome_painter::roundedRect(cr, mark.rect, 2);
    genome_painter::setColor(cr, GenomeStyle::gold);
    cairo_fill(cr);
  }
  // Thousands of pins of a few kinds: each kind is drawn once and copied.
  const double radius = layout.pinRadius();
  // Bodies and marks must be painted before this point, because `stamps` may change the context's
  // matrix until it goes out of scope. Half the stroke is added so that outlines fit inside a
  // stamp.
  MarkStamps stamps(cr, radius + GenomeStyle::pinStrokeWidth(false) / 2);
  for (const auto& pin : layout.pins()) {
    if (coloring == PinColoring::zygosity) {
      stamps.paint(pinKind(*pin.finding), pin.centre, [&](cairo_t* target, GenomePoint centre) {
        genome_painter::drawPin(target, centre, *pin.finding, radius);
      });
      continue;
    }
    const std::uint32_t color = sourceColor(*pin.finding);
    // Colour alone can be the key, since the radius and opacity are the same for every dot in this
    // call.
    stamps.paint(color, pin.centre, [&](cairo_t* target, GenomePoint centre) {
      // Clears any current point, from which `cairo_arc` would otherwise draw a joining line.
      cairo_new_path(target);
      cairo_arc(target, centre.x, centre.y, radius, 0, 2 * M_PI);
      genome_painter::setColor(target, color, 0.85);
      cairo_fill(target);
    });
  }
}

}  // namespace ov
