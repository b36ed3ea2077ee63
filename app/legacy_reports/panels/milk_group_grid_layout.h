#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace ov {

// Geometry and looks of the 2 × 2 milk group grid: secretor and non-secretor across, Lewis + and
// Lewis − down, groups 1 and 2 in the first row, 3 and 4 in the second.

struct GridRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const GridRect&) const = default;
};

struct MilkGroupGridLayout {
  double width = 0;
  double height = 0;
  GridRect corner;
  // "Secretor", "Non-secretor".
  std::array<GridRect, 2> columnHeads;
  // "Lewis +", "Lewis −".
  std::array<GridRect, 2> rowLabels;
  // Groups 1 to 4.
  std::array<GridRect, 4> cells;
};

inline constexpr double kMilkGridLabelWidth = 64;
inline constexpr double kMilkGridHeadHeight = 24;
inline constexpr double kMilkGridCellHeight = 76;
inline constexpr double kMilkGridGap = 6;
// The grid's width beside the status tiles.
inline constexpr double kMilkGridWideWidth = 280;

// The grid in a box `width` wide; the two columns share what the row labels leave.
MilkGroupGridLayout milkGroupGridLayout(double width);
// The narrowest grid whose cells still hold their texts.
double milkGroupGridMinimumWidth();

// How one cell is drawn and read.
struct MilkGroupCellLook {
  // The own group's cell is tinted teal.
  std::optional<std::uint32_t> fill;
  std::uint32_t border = 0;
  double borderWidth = 1;
  std::string title;
  // A person-pin icon follows the title.
  bool pin = false;
  std::string subtitle;
  std::string accessibleLabel;
  bool selected = false;
};

// `own` is the user's group number (none when undetermined), `shown` the group whose details
// are shown.
MilkGroupCellLook milkGroupCellLook(int number, std::optional<int> own, int shown);

}  // namespace ov
