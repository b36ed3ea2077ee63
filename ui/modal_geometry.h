#pragma once

namespace ov::ui {

struct ModalRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ModalRect&) const = default;
  bool contains(double px, double py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// Dialogs stay this far from every window edge.
inline constexpr int kDialogInset = 24;
inline constexpr double kDialogMaxHeightFraction = 0.9;

// Width of a dialog in a layer of the given width: at most maxWidth and inside the insets.
int dialogWidth(int layerWidth, int maxWidth);

// The dialog's box: centred, as tall as its content wants but at most 90 % of the layer and
// inside the insets.
ModalRect dialogRect(int layerWidth, int layerHeight, int width, int contentHeight);

// A bottom sheet: full width (or at most maxWidth, centred), the given fraction of the layer's
// height, on the bottom edge.
ModalRect sheetRect(int layerWidth, int layerHeight, double fraction, int maxWidth = 0);

}  // namespace ov::ui
