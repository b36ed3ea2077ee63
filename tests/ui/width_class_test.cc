#include "ui/width_class.h"

#include <gtest/gtest.h>

namespace ov::ui {
namespace {

TEST(WidthClass, BreakpointsAreExact) {
  struct Case {
    double width;
    std::vector<double> breakpoints;
    Boundary boundary;
    int expected;
  } cases[] = {
      {599, {600}, Boundary::atLeast, 0},      {600, {600}, Boundary::atLeast, 1},
      {600, {600}, Boundary::greaterThan, 0},  {601, {600}, Boundary::greaterThan, 1},
      {699, {700}, Boundary::atLeast, 0},      {700, {700}, Boundary::atLeast, 1},
      {399, {400, 700}, Boundary::atLeast, 0}, {400, {400, 700}, Boundary::atLeast, 1},
      {699, {400, 700}, Boundary::atLeast, 1}, {700, {400, 700}, Boundary::atLeast, 2},
      {899, {600, 900}, Boundary::atLeast, 1}, {900, {600, 900}, Boundary::atLeast, 2},
      {0, {}, Boundary::atLeast, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(widthClass(c.width, c.breakpoints, c.boundary), c.expected) << c.width;
  }
}

}  // namespace
}  // namespace ov::ui
