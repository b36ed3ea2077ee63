#pragma once

#include <cstdint>
#include <string>

#include "app/legacy_reports/widgets/growing_area.h"

namespace ov {

// One study group's bar in the celiac chart: a track 14 high whose fill grows to the group's
// share of the chart's scale.
class AntibodyBar : public GrowingArea {
 public:
  AntibodyBar(double antibodyPct, double scale, std::uint32_t color, const std::string& label);

  // The fill's width at the current growth.
  double fillWidth() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  double antibodyPct_;
  double scale_;
  std::uint32_t color_;
};

}  // namespace ov
