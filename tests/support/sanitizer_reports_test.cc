#include <gtest/gtest.h>

#include <climits>

namespace {

// Kept out of line so that the compiler cannot fold the overflow away.
[[gnu::noinline]] int plusOne(int value) {
  return value + 1;
}

}  // namespace

// Undefined behaviour must end the program in the sanitizer build: reported and left to run on,
// it would let its test pass.
TEST(SanitizerReportsTest, UndefinedBehaviourEndsTheProgram) {
  EXPECT_DEATH(plusOne(INT_MAX), "signed integer overflow");
}
