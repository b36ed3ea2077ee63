#pragma once

#include <cairo.h>

#include "app/genome_explorer/track_layout.h"

namespace ov {
class GenomeTextLayouts;
}

namespace ov {

// Paints a chromosome track from its layout: the overview with the view's window, the ruler, the
// zoomed body with band names, gold spans, gene bars, the zoom hint, and pins on stems with their
// stack labels. `selected` is drawn with the selection ring. The texts are set with the layouts
// kept in `texts` (one per track: frames of a gesture repeat most of them).
void paintTrack(cairo_t* cr, const TrackLayout& layout, const GenomeFinding* selected,
                GenomeTextLayouts& texts);

// The chromosome between `from` and `to` (base pairs) in `target`, at that scale: its round ends
// and waist show only where they are in view.
void paintChromosomeSpan(cairo_t* cr, const GenomeRect& target, const ChromosomeInfo& info,
                         double from, double to);

}  // namespace ov
