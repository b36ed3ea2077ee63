#pragma once

#include <gtkmm/drawingarea.h>

#include <optional>

#include "app/legacy_reports/panels/fitness_traits.h"
#include "app/legacy_reports/widgets/growing_area.h"

namespace ov {

// The bar of a fitness meter: the track, the share of PEPs carried growing in from the left and,
// when there is a comparison, the typical person's tick.
class FitnessMeterBar : public GrowingArea {
 public:
  FitnessMeterBar(std::optional<int> percent, std::optional<TraitComparison> comparison);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::optional<int> percent_;
  std::optional<TraitComparison> comparison_;
};

// How many PEP copies people carry: one bar per possible count, the user's in teal.
class DistributionChart : public Gtk::DrawingArea {
 public:
  explicit DistributionChart(TraitComparison comparison);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  TraitComparison comparison_;
};

}  // namespace ov
