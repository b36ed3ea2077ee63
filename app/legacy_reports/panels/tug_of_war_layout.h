#pragma once

namespace ov {

// Where the two pulls of a tug-of-war bar lie in a box `width` wide: the protective part reaches
// left from just before the middle, the risk part right from just after it, each over its pull's
// share of the larger pull (at least 1) times the growth `t` (0 to 1).
struct TugOfWarLayout {
  double scale = 1;
  double protectiveLeft = 0;
  double protectiveWidth = 0;
  double riskLeft = 0;
  double riskWidth = 0;
  double centreLeft = 0;
  double centreWidth = 2;
};

TugOfWarLayout tugOfWarLayout(double width, double protective, double risk, double t);

}  // namespace ov
