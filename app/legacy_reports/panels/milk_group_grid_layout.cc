/*
 * Computes where each part of a 2 × 2 grid goes and how each cell looks, without drawing anything.
 * The width given is first raised to the minimum, and columns, rows and total height then follow
 * from the shared grid constants. Looks are worked out per cell from its number, the own group and
 * the shown group.
 */
#include "app/legacy_reports/panels/milk_group_grid_layout.h"

#include <algorithm>

#include "app/legacy_reports/panels/lactation_logic.h"
#include "app/legacy_reports/panels/lactation_texts.h"

namespace ov {

namespace {

constexpr double kMinimumCellWidth = 96;
// Teal at 12 % over white.
constexpr std::uint32_t kOwnTint = 0x1F008080;

}  // namespace

MilkGroupGridLayout milkGroupGridLayout(double width) {
  MilkGroupGridLayout layout;
  layout.width = std::max(width, milkGroupGridMinimumWidth());
  // The label column and two gaps come off first: a width of 280 leaves (280 - 64 - 12) / 2 = 102
  // per cell, with columns at 70 and 178.
  const double cellWidth = (layout.width - kMilkGridLabelWidth - 2 * kMilkGridGap) / 2;
  const double column[2] = {kMilkGridLabelWidth + kMilkGridGap,
                            kMilkGridLabelWidth + 2 * kMilkGridGap + cellWidth};
  const double row[2] = {kMilkGridHeadHeight + kMilkGridGap,
                         kMilkGridHeadHeight + 2 * kMilkGridGap + kMilkGridCellHeight};
  layout.corner = {0, 0, kMilkGridLabelWidth, kMilkGridHeadHeight};
  for (int i = 0; i < 2; ++i) {
    layout.columnHeads[i] = {column[i], 0, cellWidth, kMilkGridHeadHeight};
    layout.rowLabels[i] = {0, row[i], kMilkGridLabelWidth, kMilkGridCellHeight};
  }
  // Index i is group number i + 1, so i = 2 (group 3) lands in column 0, row 1.
  for (int i = 0; i < 4; ++i)
    layout.cells[i] = {column[i % 2], row[i / 2], cellWidth, kMilkGridCellHeight};
  layout.height = row[1] + kMilkGridCellHeight;
  return layout;
}

double milkGroupGridMinimumWidth() {
  // 64 + 12 + 192 = 268.
  return kMilkGridLabelWidth + 2 * kMilkGridGap + 2 * kMinimumCellWidth;
}

MilkGroupCellLook milkGroupCellLook(int number, std::optional<int> own, int shown) {
  const lactation::MilkGroup& group = lactation::milkGroupNumber(number);
  // An empty `own` compares unequal to every number, so no cell is then marked as the user's.
  const bool yours = own == number;
  const bool isShown = shown == number;
  MilkGroupCellLook look;
  look.title = "Group " + std::to_string(number);
  look.pin = yours;
  look.subtitle = (yours ? "You \u00b7 " : "") + group.prevalence;
  look.accessibleLabel = lactation::groupCellLabel(group, yours, isShown);
  look.selected = isShown;
  // Own wins over shown: a cell that is both keeps the teal look, and only `selected` and the
  // accessible label tell that it is shown.
  if (yours) {
    look.fill = kOwnTint;
    look.border = report_colors::teal;
    look.borderWidth = 2;
  } else if (isShown) {
    look.border = lactation::colors::dark;
    look.borderWidth = 2;
  } else {
    look.border = lactation::colors::light;
    look.borderWidth = 1;
  }
  return look;
}

}  // namespace ov
