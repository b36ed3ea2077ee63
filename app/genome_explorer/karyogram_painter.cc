#include "app/genome_explorer/karyogram_painter.h"

#include <cmath>

#include "app/genome_explorer/genome_painter.h"

namespace ov {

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
  for (const auto& pin : layout.pins()) {
    if (coloring == PinColoring::zygosity) {
      genome_painter::drawPin(cr, pin.centre, *pin.finding, layout.pinRadius());
      continue;
    }
    std::uint32_t color = GenomeStyle::muted;
    if (!pin.finding->rows.empty()) {
      for (const GenomeReportSource& source : kGenomeReportSources) {
        if (source.id == pin.finding->rows.front().first)
          color = source.color;
      }
    }
    cairo_new_path(cr);
    cairo_arc(cr, pin.centre.x, pin.centre.y, layout.pinRadius(), 0, 2 * M_PI);
    genome_painter::setColor(cr, color, 0.85);
    cairo_fill(cr);
  }
}

}  // namespace ov
