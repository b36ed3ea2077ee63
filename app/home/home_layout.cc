/*
 * Works out the tile grid and the title from the window's width.
 */
#include "app/home/home_layout.h"

#include <algorithm>

namespace ov {

HomeMenuGrid HomeMenuGrid::forGridWidth(double width) {
  HomeMenuGrid grid;
  grid.width = width;
  grid.columns = width < 400 ? 2 : width < 700 ? 3 : 6;
  // An 800 px window gives a 640 px grid with three columns; (640 - 32) / 3 is 202.67, capped at
  // 200.
  grid.tileSide = std::clamp((width - (grid.columns - 1) * kGap) / grid.columns, 0.0, kMaxTileSide);
  return grid;
}

HomeMenuGrid HomeMenuGrid::forWindowWidth(double windowWidth) {
  return forGridWidth(0.8 * windowWidth);
}

std::string homeTitle(double windowWidth, std::string_view dashboardTitle) {
  return windowWidth >= 600 ? std::string(dashboardTitle) : std::string("Orvanta");
}

}  // namespace ov
