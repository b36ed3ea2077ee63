#pragma once

#include <cairomm/context.h>

#include <string>

#include "app/pathway_patterns/detox_pattern_logic.h"
#include "app/pathway_patterns/pattern_reference.h"

namespace ov {

// Paints one area of the pattern diagram (links, then gene boxes) into a w × h canvas. The same
// painter serves the widget and a PNG of it; `focusedGene` gets a focus ring.
void paintPatternDiagram(const Cairo::RefPtr<Cairo::Context>& cr, const PatternReference& reference,
                         const PatternResult& result, const std::string& area, double w, double h,
                         const std::string& fontFamily, const std::string& focusedGene = {});

}  // namespace ov
