#include "app/legacy_reports/panels/balance_half_bar.h"

#include <gtkmm/tooltip.h>

#include <cmath>

#include "ui/paint_colour.h"

namespace ov {

void paintHalfBar(const Cairo::RefPtr<Cairo::Context>& cr,
                  const std::vector<HalfBarSegment>& segments, BalanceSide side, double width,
                  double height) {
  cr->save();
  cr->rectangle(0, 0, width, height);
  cr->clip();
  const double top = (height - kHalfBarHeight) / 2;
  for (const HalfBarSegment& s : segments) {
    const double x0 = s.x, x1 = s.x + s.width, y0 = top, y1 = top + kHalfBarHeight;
    const double r = s.roundOuter ? std::min(kCornerRadius, s.width / 2) : 0;
    const double left = side == BalanceSide::limit ? r : 0;
    const double right = side == BalanceSide::take ? r : 0;
    cr->begin_new_sub_path();
    cr->move_to(x0 + left, y0);
    cr->line_to(x1 - right, y0);
    if (right > 0)
      cr->arc(x1 - right, y0 + right, right, -M_PI / 2, 0);
    cr->line_to(x1, y1 - right);
    if (right > 0)
      cr->arc(x1 - right, y1 - right, right, 0, M_PI / 2);
    cr->line_to(x0 + left, y1);
    if (left > 0)
      cr->arc(x0 + left, y1 - left, left, M_PI / 2, M_PI);
    cr->line_to(x0, y0 + left);
    if (left > 0)
      cr->arc(x0 + left, y0 + left, left, M_PI, 3 * M_PI / 2);
    cr->close_path();
    ui::setSourceColour(cr, ui::Rgba::fromArgb(s.color));
    cr->fill();
  }
  cr->restore();
}

BalanceHalfBar::BalanceHalfBar(std::vector<GeneShare> shares, BalanceSide side, double scale)
    : shares_(std::move(shares)), side_(side), scale_(scale) {
  set_size_request(-1, static_cast<int>(kBalanceBarHeight));
  set_hexpand(true);
  set_has_tooltip(true);
  signal_query_tooltip().connect(sigc::mem_fun(*this, &BalanceHalfBar::onQueryTooltip), false);
}

std::vector<HalfBarSegment> BalanceHalfBar::segments() const {
  return halfBarSegments(shares_, side_, get_allocated_width(), scale_);
}

bool BalanceHalfBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  paintHalfBar(cr, segments(), side_, get_allocated_width(), get_allocated_height());
  return true;
}

bool BalanceHalfBar::onQueryTooltip(int x, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
  const auto all = segments();
  const auto hit = halfBarHit(all, x);
  if (!hit)
    return false;
  tooltip->set_text(all[*hit].tooltip);
  return true;
}

}  // namespace ov
