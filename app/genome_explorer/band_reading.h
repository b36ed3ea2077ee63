#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/genome_style.h"

namespace ov {

// One piece of the band's structured line; bold pieces are names, the rest joins them.
struct BandPiece {
  std::string text;
  bool bold = false;
};

// "1 chromosome · p short arm · 3 region · 6 band · .33 sub-band" for 1p36.33, as pieces; empty
// for a name that does not start with p or q, or has one letter only.
std::vector<BandPiece> bandStructure(const std::string& chrom, const std::string& name);
// The paragraphs that explain a band by its stain and place.
std::vector<std::string> bandParagraphs(const ChromosomeInfo& info, const CytoBand& band);
// The glossary chips of the band popup.
std::vector<std::string> bandTerms(const ChromosomeInfo& info, const CytoBand& band);

// The anatomy diagram, `width` wide and 120 tall.
struct AnatomyLayout {
  GenomeRect body;
  double centromereX = 0;
};
AnatomyLayout anatomyLayout(double width, const ChromosomeInfo& info);
// The glossary term a tap on the diagram opens, or none.
std::optional<std::string> anatomyTermAt(double width, const ChromosomeInfo& info,
                                         GenomePoint point);

}  // namespace ov
