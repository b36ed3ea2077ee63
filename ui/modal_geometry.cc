/*
 * Works out the boxes of dialogs and bottom sheets from the layer's size, in whole pixels.
 */
#include "ui/modal_geometry.h"

#include <algorithm>
#include <cmath>

namespace ov::ui {

int dialogWidth(int layerWidth, int maxWidth) {
  return std::max(0, std::min(maxWidth, layerWidth - 2 * kDialogInset));
}

ModalRect dialogRect(int layerWidth, int layerHeight, int width, int contentHeight) {
  // The insets decide in low layers, the fraction in high ones: 400 gives 352 rather than 360,
  // 1000 gives 900 rather than 952.
  const int limit = std::min(static_cast<int>(std::floor(layerHeight * kDialogMaxHeightFraction)),
                             layerHeight - 2 * kDialogInset);
  const int height = std::max(0, std::min(contentHeight, limit));
  return {(layerWidth - width) / 2, (layerHeight - height) / 2, width, height};
}

ModalRect sheetRect(int layerWidth, int layerHeight, double fraction, int maxWidth) {
  const int height =
      std::clamp(static_cast<int>(std::lround(layerHeight * fraction)), 0, layerHeight);
  // A maxWidth of 0 or less means no limit.
  const int width = maxWidth > 0 ? std::min(layerWidth, maxWidth) : layerWidth;
  return {(layerWidth - width) / 2, layerHeight - height, width, height};
}

}  // namespace ov::ui
