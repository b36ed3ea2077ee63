#include "ui/icon_name.h"

#include <gtest/gtest.h>

namespace ov::ui {
namespace {

TEST(IconName, OutlinedSuffixSelectsTheDrawing) {
  struct Case {
    const char* name;
    IconRef ref;
  } cases[] = {
      {"science_outlined", {"science", IconStyle::outlined}},
      {"lock_outline", {"lock_outline", IconStyle::filled}},
      {"travel_explore", {"travel_explore", IconStyle::filled}},
      {"_outlined", {"_outlined", IconStyle::filled}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseIconName(c.name), c.ref) << c.name;
  EXPECT_EQ(outlinedIconAsset({"forum", IconStyle::outlined}),
            "images/material/outlined/forum.svg");
}

TEST(IconName, TintFillsTheWholeDrawing) {
  EXPECT_EQ(
      tintSvg("<svg viewBox=\"0 0 24 24\"><path d=\"M0\"/></svg>", palette::kTeal),
      "<svg fill=\"#008080\" fill-opacity=\"1\" viewBox=\"0 0 24 24\"><path d=\"M0\"/></svg>");
  EXPECT_EQ(tintSvg("not a drawing", palette::kTeal), "not a drawing");
}

}  // namespace
}  // namespace ov::ui
