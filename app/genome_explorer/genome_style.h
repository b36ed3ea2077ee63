#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_reference.h"

namespace ov {

struct GenomePoint {
  double x = 0;
  double y = 0;
};

// A rectangle in logical pixels.
struct GenomeRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  bool operator==(const GenomeRect&) const = default;
};

// The outline of a chromosome: two arms with round ends and the bridge that keeps the waist
// closed at the centromere. Painters fill the union of the three shapes.
struct ChromosomeOutline {
  GenomeRect pArm;
  GenomeRect qArm;
  double cornerRadius = 0;
  GenomeRect bridge;
};

// The explorer's shared drawing kit: colours with a meaning, pins, stains, outlines and numbers.
// Colours are ARGB.
class GenomeStyle {
 public:
  GenomeStyle() = delete;

  static constexpr std::uint32_t teal = 0xFF008080;
  static constexpr std::uint32_t lightTeal = 0xFF7CCFC6;
  static constexpr std::uint32_t referenceFill = 0xFFCFD8DC;
  static constexpr std::uint32_t referenceOutline = 0xFFB0BEC5;
  static constexpr std::uint32_t muted = 0xFF90A4AE;
  static constexpr std::uint32_t selection = 0xFFE08A1E;
  static constexpr std::uint32_t gold = 0xFFE6A23C;
  static constexpr std::uint32_t noCall = 0xFFD9786B;
  static constexpr std::uint32_t notOnMap = 0xFFD3DCE1;
  static constexpr std::uint32_t outline = 0xFF9FB0BC;
  static constexpr std::uint32_t text = 0xFF37474F;
  static constexpr std::uint32_t unreadGene = 0xFFB8C6CF;
  static constexpr std::uint32_t white = 0xFFFFFFFF;
  static constexpr std::uint32_t transparent = 0x00FFFFFF;

  // Fill of a cytoband by its stain; any other stain is a light band.
  static std::uint32_t band(std::string_view stain);
  // Fill of a full pin.
  static std::uint32_t pinFill(const GenomeFinding& finding);
  static std::uint32_t pinOutline(const GenomeFinding& finding, bool selected);
  static double pinStrokeWidth(bool selected) { return selected ? 2.2 : 1.2; }
  // A one-copy pin: one variant letter among two (left half teal).
  static bool halfPin(const GenomeFinding& finding);

  static ChromosomeOutline chromosomePath(const GenomeRect& rect, const ChromosomeInfo& info,
                                          bool vertical);

  // 2,500,000 -> "2.5 Mb", 48,000,000 -> "48 Mb", 20,000 -> "20 kb", 640 -> "640 bp".
  static std::string formatMb(std::int64_t bp);
  // 48123456 -> "48,123,456".
  static std::string formatPos(std::int64_t pos);

  // Popups are dialogs on windows at least this wide, bottom sheets on narrower ones.
  static constexpr int kDialogMinWindowWidth = 700;
  static bool popupIsDialog(int windowWidth) { return windowWidth >= kDialogMinWindowWidth; }
};

}  // namespace ov
