#pragma once

#include <cairo.h>

#include "app/genome_explorer/karyogram_layout.h"

namespace ov {

enum class PinColoring { zygosity, source };

// Paints the whole-genome map from its layout: chromosomes with bands, names and locked-panel
// counts, gold marks, then pins (zygosity pins, or dots in the colour of each finding's first
// report). The same painter serves the screen and the share card.
void paintKaryogram(cairo_t* cr, const KaryogramLayout& layout, const GenomeReference& reference,
                    PinColoring coloring);

}  // namespace ov
