#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/nutrition_advice.h"

namespace ov {

// Geometry and texts of the balance view, apart from its widgets.

// Colour of a pathway stage (none: the other genes).
std::uint32_t stageColor(std::optional<int> stage);

// The largest item size, at least 1.
double balanceScale(const std::vector<BalanceItem>& items);

// Stages of every gene on either side, in stage order; none (the other genes) last.
std::vector<std::optional<int>> stagesPresent(const std::vector<BalanceItem>& items);

// Labels above the bars instead of beside them below 560.
bool balanceIsWide(int width);
inline constexpr int kBalanceLabelColumn = 160;
inline constexpr int kBalanceGap = 12;

const char* tierLabel(SignalTier tier);
const char* tierDescription(SignalTier tier);

// How many of a tier's items show, and whether a "Show all" button follows.
struct TierVisibility {
  std::size_t shown = 0;
  bool showAllButton = false;
};
TierVisibility tierVisibility(std::size_t count, bool opened);

enum class BalanceSide { limit, take };

struct HalfBarSegment {
  double x = 0;
  double width = 0;
  std::uint32_t color = 0;
  bool roundOuter = false;  // the outermost (weakest) gene's outer corners
  std::string tooltip;      // "GSTP1 · Phase II: conjugation"
};

inline constexpr double kHalfBarHeight = 12;
inline constexpr double kBalanceBarHeight = 16;
inline constexpr double kCornerRadius = 4;

// Segments of one half bar of width `width`: the take side runs from the centre line (x = 0)
// outward to the right; the limit side is mirrored against its right edge. Segments may run
// past the half; the painter clips them.
std::vector<HalfBarSegment> halfBarSegments(const std::vector<GeneShare>& shares, BalanceSide side,
                                            double width, double scale);

// The segment under x, or none.
std::optional<std::size_t> halfBarHit(const std::vector<HalfBarSegment>& segments, double x);

}  // namespace ov
