#pragma once

#include <vector>

namespace ov::ui {

// How a width is compared with a breakpoint: "at least 600" or "more than 600".
enum class Boundary { atLeast, greaterThan };

// The number of breakpoints (ascending) that the width passes: 0 below the first one.
int widthClass(double width, const std::vector<double>& breakpoints, Boundary boundary);

}  // namespace ov::ui
