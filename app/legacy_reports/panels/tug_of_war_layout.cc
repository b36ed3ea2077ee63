#include "app/legacy_reports/panels/tug_of_war_layout.h"

#include <algorithm>

namespace ov {

TugOfWarLayout tugOfWarLayout(double width, double protective, double risk, double t) {
  TugOfWarLayout layout;
  const double half = std::max(width, 2.0) / 2;
  const double side = half - 1;
  const double growth = std::clamp(t, 0.0, 1.0);
  // Negative pulls are held at 0 so a part never reaches across the centre.
  protective = std::max(protective, 0.0);
  risk = std::max(risk, 0.0);
  layout.scale = std::max({protective, risk, 1.0});
  layout.protectiveWidth = protective / layout.scale * side * growth;
  layout.protectiveLeft = side - layout.protectiveWidth;
  layout.riskLeft = half + 1;
  layout.riskWidth = risk / layout.scale * side * growth;
  layout.centreLeft = side;
  return layout;
}

}  // namespace ov
