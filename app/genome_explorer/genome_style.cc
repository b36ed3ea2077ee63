/*
 * Turns band stains, findings and chromosome sizes into the colours, rectangles and texts that
 * painters use, without keeping any state. The pin functions read the same allele list and variant
 * count and have to agree on each case, since a half pin is drawn over the fill chosen here.
 */
#include "app/genome_explorer/genome_style.h"

#include <algorithm>

#include "platform/text/number_format.h"

namespace ov {

std::uint32_t GenomeStyle::band(std::string_view stain) {
  if (stain == "gpos25")
    return 0xFFDCE4EA;
  if (stain == "gpos50")
    return 0xFFC7D2DB;
  if (stain == "gpos75")
    return 0xFFB0BFCB;
  if (stain == "gpos100")
    return 0xFF9AACBB;
  if (stain == "acen")
    return 0xFFE9C6C6;
  if (stain == "gvar")
    return 0xFFD8D0EA;
  if (stain == "stalk")
    return 0xFFE3E7EA;
  return 0xFFF2F5F7;
}

std::uint32_t GenomeStyle::pinFill(const GenomeFinding& finding) {
  // A single letter has no second copy to contrast with, so one variant copy fills the whole pin.
  // With C and T and a count of 1, the code falls through to white.
  if (finding.alleles && finding.alleles->size() == 1 && finding.altCount == 1)
    return teal;
  if (finding.altCount == 0)
    return referenceFill;
  if (finding.altCount == 2)
    return teal;
  return finding.alleles ? white : transparent;
}

std::uint32_t GenomeStyle::pinOutline(const GenomeFinding& finding, bool selected) {
  if (selected)
    return selection;
  // Tests for a missing count, not for zero; a count of zero gets the reference outline below.
  if (!finding.altCount)
    return muted;
  return finding.altCount == 0 ? referenceOutline : teal;
}

bool GenomeStyle::halfPin(const GenomeFinding& finding) {
  // The exception mirrors the first case of pinFill().
  return finding.altCount == 1 && !(finding.alleles && finding.alleles->size() == 1);
}

ChromosomeOutline GenomeStyle::chromosomePath(const GenomeRect& rect, const ChromosomeInfo& info,
                                              bool vertical) {
  const double thickness = vertical ? rect.width() : rect.height();
  const double longSide = vertical ? rect.height() : rect.width();
  const std::int64_t centromere = info.centromereStart && info.centromereEnd
                                      ? (*info.centromereStart + *info.centromereEnd) / 2
                                      : info.length / 2;
  // A thickness of 10 gives a pinch of 3.5, while 20 would give 7 and is capped at 4.
  const double pinch = std::min(0.35 * thickness, 4.0);
  // Avoids dividing by zero when the length is unknown.
  const double length = info.length > 0 ? static_cast<double>(info.length) : 1.0;
  const double start = vertical ? rect.top : rect.left;
  // With a length of 100 Mb, a centromere at 42 Mb, a start of 10 and a long side of 200, the
  // split is 10 + 0.42 * 200 = 94.
  const double split = start + static_cast<double>(centromere) / length * longSide;
  ChromosomeOutline outline;
  outline.cornerRadius = thickness / 2;
  if (vertical) {
    outline.pArm = {rect.left, rect.top, rect.right, split};
    outline.qArm = {rect.left, split, rect.right, rect.bottom};
    outline.bridge = {rect.left + pinch, split - pinch, rect.right - pinch, split + pinch};
  } else {
    outline.pArm = {rect.left, rect.top, split, rect.bottom};
    outline.qArm = {split, rect.top, rect.right, rect.bottom};
    outline.bridge = {split - pinch, rect.top + pinch, split + pinch, rect.bottom - pinch};
  }
  return outline;
}

// The unit is chosen from the raw count, and each limit belongs to the larger unit: 999 stays in
// bp and 1,000 becomes "1 kb".
std::string GenomeStyle::formatMb(std::int64_t bp) {
  if (bp >= 1'000'000) {
    const double mb = static_cast<double>(bp) / 1'000'000.0;
    return text::formatFixed(mb, bp < 10'000'000 ? 1 : 0) + " Mb";
  }
  if (bp >= 1'000)
    return text::formatFixed(static_cast<double>(bp) / 1'000.0, 0) + " kb";
  return std::to_string(bp) + " bp";
}

std::string GenomeStyle::formatPos(std::int64_t pos) {
  return text::formatGrouped(pos);
}

}  // namespace ov
