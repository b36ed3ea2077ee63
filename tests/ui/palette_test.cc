#include "ui/palette.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ov::ui {
namespace {

TEST(Rgba, ParsesHexAndWritesCss) {
  EXPECT_EQ(Rgba::fromHex("#008080"), palette::kTeal);
  EXPECT_EQ(Rgba::fromHex("#FF008080"), palette::kTeal);
  EXPECT_EQ(palette::kTeal.css(), "#008080");
  EXPECT_EQ(Rgba::fromHex("#80000000").css(), "rgba(0,0,0,0.502)");
  EXPECT_EQ(palette::kTeal.withAlpha(0.1).css(), "rgba(0,128,128,0.1)");
  EXPECT_EQ(Rgba::fromArgb(0xFF263238), palette::kTextDark);
  EXPECT_EQ(Rgba::fromHex("#aBcDeF"), Rgba::fromArgb(0xFFABCDEF));
}

TEST(Rgba, RejectsWhatIsNotAColour) {
  for (const char* text : {"", "008080", "#00808", "#0080800", "#00GG80", "#12345G", "#-12345"}) {
    EXPECT_THROW(Rgba::fromHex(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace ov::ui
