#pragma once

namespace ov::ui {

// Heights of a bottom sheet as fractions of the height it may use.
struct SheetExtent {
  double min = 0.25;
  double initial = 0.5;
  double max = 0.75;

  // Each fraction within [0, 1], min ≤ initial ≤ max.
  SheetExtent normalized() const;
};

// Fraction while dragging: the start fraction moved by the pointer (dy > 0 is downwards), never
// above max; below min only when the sheet may be dismissed by dragging it down.
double sheetFractionDuringDrag(const SheetExtent& extent, double startFraction, double dy,
                               double availableHeight, bool dismissible);

struct SheetRelease {
  bool dismiss = false;
  double fraction = 0;  // where the sheet settles when it stays
};

// Downward speed (pixels per second) from which a release below min dismisses the sheet.
inline constexpr double kSheetFlingVelocity = 700.0;

// A release dismisses a dismissible sheet dragged below half its minimum, or flung downwards
// from at or below its minimum; otherwise the sheet settles within [min, max].
SheetRelease sheetRelease(const SheetExtent& extent, double fraction, double downwardVelocity,
                          bool dismissible);

}  // namespace ov::ui
