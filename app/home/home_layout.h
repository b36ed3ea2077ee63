#pragma once

#include <string>
#include <string_view>

namespace ov {

// The home screen's tile grid: 80 % of the window wide, 2, 3 or 6 columns by that width, square
// tiles 16 px apart and at most 200 px wide.
struct HomeMenuGrid {
  static constexpr double kGap = 16;
  static constexpr double kMaxTileSide = 200;

  double width = 0;
  int columns = 2;
  double tileSide = 0;

  static HomeMenuGrid forGridWidth(double width);
  static HomeMenuGrid forWindowWidth(double windowWidth);
};

// The app-bar title: the product name in narrow windows, `dashboardTitle` from 600 px.
std::string homeTitle(double windowWidth, std::string_view dashboardTitle);

}  // namespace ov
