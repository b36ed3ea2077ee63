/*
 * Turns a cytoband's name, stain and place into the words and glossary terms of its popup, and
 * holds the geometry of the anatomy diagram. It works on plain values without widgets, so results
 * depend on the arguments alone. anatomyTermAt() starts from anatomyLayout(), which the drawing
 * code uses too, so a change to the layout moves both the picture and the tap areas that depend on
 * it.
 */
#include "app/genome_explorer/band_reading.h"

#include "app/genome_explorer/explorer_text.h"

namespace ov {

namespace {

// The emptiness test must come first, since front() and back() of an empty vector are undefined.
// Where a chromosome has a single band, that band is both ends.
bool isEndBand(const ChromosomeInfo& info, const CytoBand& band) {
  return !info.bands.empty() && (band == info.bands.front() || band == info.bands.back());
}

// Left and top edges count as inside, right and bottom do not, so two areas that share an edge do
// not both claim a point on it.
bool inRect(double left, double top, double right, double bottom, GenomePoint p) {
  return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

}  // namespace

std::vector<BandPiece> bandStructure(const std::string& chrom, const std::string& name) {
  const std::string arm = name.empty() ? "" : name.substr(0, 1);
  if (arm != "p" && arm != "q")
    return {};
  const std::string rest = name.size() > 1 ? name.substr(1) : "";
  if (rest.empty())
    return {};
  // For "p36.33" the rest is "36.33", split into "36" and "33": the first digit is region 3, what
  // follows it band 6, and the second part becomes ".33". "q11" has no second part and ends after
  // the band. Parts after the second are ignored.
  const auto parts = explorer_text::split(rest, ".");
  std::vector<BandPiece> pieces = {
      {chrom, true},
      {" chromosome  \u00b7  ", false},
      {arm, true},
      {arm == "p" ? " short arm  \u00b7  " : " long arm  \u00b7  ", false}};
  const std::string first(parts.front());
  if (!first.empty()) {
    pieces.push_back({first.substr(0, 1), true});
    pieces.push_back({" region", false});
  }
  if (first.size() > 1) {
    pieces.push_back({"  \u00b7  ", false});
    pieces.push_back({first.substr(1), true});
    pieces.push_back({" band", false});
  }
  if (parts.size() >= 2) {
    pieces.push_back({"  \u00b7  ", false});
    pieces.push_back({"." + std::string(parts[1]), true});
    pieces.push_back({" sub-band", false});
  }
  return pieces;
}

// Returns one paragraph for the stain and, for an end band, a second about the telomere, so the
// result is not empty.
std::vector<std::string> bandParagraphs(const ChromosomeInfo& info, const CytoBand& band) {
  std::vector<std::string> paragraphs;
  if (band.stain == "acen")
    paragraphs.push_back(
        "This band is part of the centromere, the chromosome's pinched waist. Its "
        "DNA is mostly repeats, so it holds very few genes.");
  else if (band.stain == "gvar")
    paragraphs.push_back(
        "A variable region: densely packed, repetitive DNA whose length differs "
        "from person to person. It holds very few genes.");
  else if (band.stain == "stalk")
    paragraphs.push_back(
        "A stalk: on chromosomes 13, 14, 15, 21 and 22 the short arm carries "
        "repeated copies of the genes for ribosomes, the cell's protein "
        "factories.");
  else if (band.stain.starts_with("gpos"))
    paragraphs.push_back(
        "A darker band: these tend to be packed more tightly and carry fewer genes.");
  else
    paragraphs.push_back("A light band: these tend to be gene-rich and more active.");
  if (isEndBand(info, band))
    paragraphs.push_back(
        "This band includes the end of the chromosome, which is capped by a "
        "telomere.");
  return paragraphs;
}

// The order is the order of the chips: the two general terms, then those that this band's stain or
// place adds.
std::vector<std::string> bandTerms(const ChromosomeInfo& info, const CytoBand& band) {
  std::vector<std::string> terms = {"band", "arms"};
  if (band.stain == "acen")
    terms.push_back("centromere");
  if (isEndBand(info, band))
    terms.push_back("telomere");
  return terms;
}

// Maps the middle of the centromere onto a body inset by 12 on both sides. With width 424, length
// 1000 and a centromere from 400 to 440, the middle is 420 and x is 12 + 0.42 * 400 = 180. Without
// both centromere ends the middle of the chromosome stands in, and a length of 0 is replaced by 1
// to avoid dividing by zero.
AnatomyLayout anatomyLayout(double width, const ChromosomeInfo& info) {
  const double length = info.length > 0 ? static_cast<double>(info.length) : 1;
  const std::int64_t middle = info.centromereStart && info.centromereEnd
                                  ? (*info.centromereStart + *info.centromereEnd) / 2
                                  : info.length / 2;
  return {{12, 48, width - 12, 74}, 12 + static_cast<double>(middle) / length * (width - 24)};
}

std::optional<std::string> anatomyTermAt(double width, const ChromosomeInfo& info,
                                         GenomePoint point) {
  const AnatomyLayout layout = anatomyLayout(width, info);
  const double cx = layout.centromereX;
  // The areas are tested in order and the first hit wins. With the centromere at x 60, its area
  // spans 42 to 78 and overlaps the left end's 0 to 70, so a tap at (65, 20) gives "telomere".
  if (inRect(0, 0, 70, 46, point) || inRect(width - 70, 0, width, 46, point))
    return "telomere";
  // Reaches from the label down to y 68, into the body, so a tap on the upper part of the waist
  // means the centromere and not a band.
  if (inRect(cx - 18, 18 - 50, cx + 18, 18 + 50, point))
    return "centromere";
  if (inRect(12, 78, cx, 118, point) || inRect(cx, 78, width - 12, 118, point))
    return "arms";
  // The margin of 4 makes the body easier to hit and ends at y 78, where the area of the arms
  // begins.
  const GenomeRect& body = layout.body;
  if (inRect(body.left - 4, body.top - 4, body.right + 4, body.bottom + 4, point))
    return "band";
  return std::nullopt;
}

}  // namespace ov
