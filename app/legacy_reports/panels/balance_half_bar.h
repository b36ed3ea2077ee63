#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include <vector>

#include "app/legacy_reports/panels/nutrition_balance_layout.h"

namespace ov {

// Paints one half of a balance bar into (0, 0, width, height), clipped to it.
void paintHalfBar(const Cairo::RefPtr<Cairo::Context>& cr,
                  const std::vector<HalfBarSegment>& segments, BalanceSide side, double width,
                  double height);

// One side of a balance row: a segment per gene, as long as its vote; each has its gene and
// stage as tooltip.
class BalanceHalfBar : public Gtk::DrawingArea {
 public:
  BalanceHalfBar(std::vector<GeneShare> shares, BalanceSide side, double scale);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  bool onQueryTooltip(int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip);
  std::vector<HalfBarSegment> segments() const;

  std::vector<GeneShare> shares_;
  BalanceSide side_;
  double scale_;
};

}  // namespace ov
