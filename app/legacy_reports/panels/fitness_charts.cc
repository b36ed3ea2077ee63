/*
 * Draws the two fitness charts with Cairo: a meter bar with an optional tick for the typical
 * person, and a strip of bars for how common each count is. Widths are taken from the allocation
 * at every draw, so both follow a resize without stored geometry, while heights are fixed and
 * requested in the constructors.
 */
#include "app/legacy_reports/panels/fitness_charts.h"

#include <atkmm/object.h>

#include "app/legacy_reports/panels/fitness_texts.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

constexpr double kMeterHeight = 16;
constexpr double kTickWidth = 3;
constexpr double kStripHeight = 64;
constexpr double kBarBase = 4;
constexpr double kBarGap = 2;

// Skips empty or negative sizes, so callers can pass a computed width as it is, such as a meter
// whose progress is still 0.
void fillRect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
              double height, std::uint32_t argb) {
  if (width <= 0 || height <= 0)
    return;
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb));
  cr->rectangle(x, y, width, height);
  cr->fill();
}

}  // namespace

FitnessMeterBar::FitnessMeterBar(std::optional<int> percent,
                                 std::optional<TraitComparison> comparison)
    : percent_(percent), comparison_(std::move(comparison)) {
  set_size_request(-1, static_cast<int>(kMeterHeight));
  set_hexpand(true);
}

bool FitnessMeterBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const double width = get_allocated_width();
  fillRect(cr, 0, 0, width, kMeterHeight, kFitnessTrackColor);
  // Scaling the width by progress() makes the fill grow from the left. The tick is painted
  // afterwards so that the fill cannot cover it.
  fillRect(cr, 0, 0, meterFillWidth(percent_, width) * progress(), kMeterHeight,
           report_colors::teal);
  if (comparison_) {
    if (const auto left = typicalTickLeft(*comparison_, width, kTickWidth))
      fillRect(cr, *left, 0, kTickWidth, kMeterHeight, kFitnessTypicalColor);
  }
  return true;
}

DistributionChart::DistributionChart(TraitComparison comparison)
    : comparison_(std::move(comparison)) {
  set_name("fitness-distribution");
  set_size_request(-1, static_cast<int>(kStripHeight));
  set_hexpand(true);
  get_accessible()->set_name(distributionSpokenLabel(comparison_));
  get_accessible()->set_role(Atk::ROLE_IMAGE);
}

bool DistributionChart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const auto& shares = comparison_.distribution;
  // Also keeps the division by the number of shares below from dividing by zero.
  if (shares.empty())
    return true;
  const double width = get_allocated_width();
  const double step = width / static_cast<double>(shares.size());
  const double top = distributionTop(shares);
  for (std::size_t i = 0; i < shares.size(); ++i) {
    const double height = distributionBarHeight(shares[i], top, kBarBase, kStripHeight - kBarBase);
    const bool yours = static_cast<int>(i) == comparison_.yours;
    // Half the gap goes on each side of a bar. At width 210 with 21 counts a step is 10, so bars
    // are 8 wide and start 1 in. On narrow strips a bar keeps at least 1 pixel: a step of 2.5
    // would leave only 0.5.
    fillRect(cr, static_cast<double>(i) * step + kBarGap / 2, kStripHeight - height,
             std::max(step - kBarGap, 1.0), height,
             yours ? report_colors::teal : kFitnessOtherBarColor);
  }
  return true;
}

}  // namespace ov
