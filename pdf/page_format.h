#pragma once

#include "pdf/geometry.h"

namespace ov::pdf {

// A sheet size with its margins, in points.
struct PageFormat {
  double width = 0;
  double height = 0;
  Edges margins;

  static PageFormat letter() { return {612, 792, Edges::all(72)}; }
  static PageFormat a4() { return {595.2755905511812, 841.8897637795276, Edges::all(72)}; }
  PageFormat withMargins(Edges m) const { return {width, height, m}; }
  double contentWidth() const { return width - margins.horizontal(); }
  double contentHeight() const { return height - margins.vertical(); }
};

}  // namespace ov::pdf
