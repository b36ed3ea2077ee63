/*
 * Draws a bar whose two coloured parts grow outwards from the middle. The constructor fixes the
 * height and sets the accessible name from the pulls; each draw asks tugOfWarLayout for the parts
 * at the current progress(), then paints the track, the parts and the centre strip in that order.
 * rect() only lays down a path and fill() uses it up, so the two are called in pairs.
 */
#include "app/legacy_reports/panels/tug_of_war.h"

#include <atkmm/object.h>

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/panels/dentistry_texts.h"
#include "app/legacy_reports/panels/tug_of_war_layout.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

constexpr double kRadius = 4;

// A rectangle whose corners on the given sides are rounded.
void rect(const Cairo::RefPtr<Cairo::Context>& cr, double x, double width, double height,
          bool roundLeft, bool roundRight) {
  // Capped at half the width and half the height, so a part 3 wide gets a radius of 1.5 and not 4.
  const double r = std::min({kRadius, width / 2, height / 2});
  cr->begin_new_sub_path();
  if (roundRight) {
    cr->arc(x + width - r, r, r, -M_PI / 2, 0);
    cr->arc(x + width - r, height - r, r, 0, M_PI / 2);
  } else {
    cr->line_to(x + width, 0);
    cr->line_to(x + width, height);
  }
  if (roundLeft) {
    cr->arc(x + r, height - r, r, M_PI / 2, M_PI);
    cr->arc(x + r, r, r, M_PI, 3 * M_PI / 2);
  } else {
    cr->line_to(x, height);
    cr->line_to(x, 0);
  }
  cr->close_path();
}

void fill(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb));
  cr->fill();
}

}  // namespace

TugOfWar::TugOfWar(double protective, double risk, bool compact)
    : protective_(protective), risk_(risk), height_(compact ? 10 : 16) {
  set_size_request(-1, static_cast<int>(height_));
  set_hexpand(true);
  get_accessible()->set_name("Protective pull " + spokenPull(protective) + ", risk pull " +
                             spokenPull(risk));
  get_accessible()->set_role(Atk::ROLE_IMAGE);
}

bool TugOfWar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  if (width <= 0)
    return true;
  ui::paintInThemeVariant(cr);
  // Width 200 with pulls 2 and 1, fully grown: green spans 0 to 99, the centre strip 99 to 101,
  // red 101 to 150.5.
  const TugOfWarLayout layout = tugOfWarLayout(width, protective_, risk_, progress());
  rect(cr, 0, width, height_, true, true);
  fill(cr, kTugTrackColor);
  // The width is 0 at progress 0 and for a pull of 0 or less.
  if (layout.protectiveWidth > 0) {
    rect(cr, layout.protectiveLeft, layout.protectiveWidth, height_, true, false);
    fill(cr, report_colors::green);
  }
  if (layout.riskWidth > 0) {
    rect(cr, layout.riskLeft, layout.riskWidth, height_, false, true);
    fill(cr, report_colors::red);
  }
  cr->rectangle(layout.centreLeft, 0, layout.centreWidth, height_);
  fill(cr, kTugCentreColor);
  return true;
}

}  // namespace ov
