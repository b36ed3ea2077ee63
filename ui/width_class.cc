#include "ui/width_class.h"

namespace ov::ui {

int widthClass(double width, const std::vector<double>& breakpoints, Boundary boundary) {
  int passed = 0;
  for (double breakpoint : breakpoints) {
    const bool passes = boundary == Boundary::atLeast ? width >= breakpoint : width > breakpoint;
    if (passes)
      ++passed;
  }
  return passed;
}

}  // namespace ov::ui
