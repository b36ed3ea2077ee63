/*
 * Checks that text painted through GenomeTextLayouts, which keeps layouts between calls, matches
 * genome_painter::paintText byte for byte. Both paths draw into fresh in-memory Cairo surfaces
 * made by painted(), while one cache lives on across surfaces, scales and zooms. The second test
 * settles which arguments make a separate layout and that the cache stays within its limit.
 */
#include "app/genome_explorer/genome_text_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ov {
namespace {

// The bytes of a 240 x 60 surface at the device scale after `paint`, the context zoomed.
template <class Paint>
std::vector<unsigned char> painted(double scale, Paint paint, double zoom = 1) {
  // The scale is expected to be whole: 2 gives a surface of 480 by 120 pixels, still addressed as
  // 240 by 60 units.
  const int side = static_cast<int>(scale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240 * side, 60 * side);
  cairo_surface_set_device_scale(surface, scale, scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, zoom, zoom);
  paint(cr);
  cairo_destroy(cr);
  // Pending drawing must be flushed before the pixels are read, and the bytes copied before the
  // surface that owns them is destroyed.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> bytes(data,
                                   data + cairo_image_surface_get_stride(surface) * 60 * side);
  cairo_surface_destroy(surface);
  return bytes;
}

// Guards the comparison: two blank images would also be equal.
bool anyInk(const std::vector<unsigned char>& bytes) {
  for (unsigned char byte : bytes) {
    if (byte != 0)
      return true;
  }
  return false;
}

struct Line {
  std::string text;
  GenomeTextStyle style;
  TextAlign align;
  double maxWidth;
};

TEST(GenomeTextLayoutsTest, KeptLayoutsPaintAsFreshOnesAtEveryScale) {
  const std::vector<Line> lines = {
      {"1p36.22", {.size = 10}, TextAlign::centre, 200},
      {"MTHFR +1", {.size = 10, .semiBold = true}, TextAlign::left, 200},
      {"A gene name far too long for its narrow bar", {.size = 10}, TextAlign::left, 60},
      {"12.5 Mb", {.size = 10, .color = 0xFF607D8B}, TextAlign::right, 200},
      {"Zoom in to see every gene",
       {.size = 12, .bold = true, .italic = true},
       TextAlign::centre,
       200}};
  const auto fresh = [&](cairo_t* cr) {
    double y = 0;
    for (const Line& line : lines)
      genome_painter::paintText(cr, line.text, {120, y += 11}, line.style, line.align,
                                line.maxWidth);
  };
  GenomeTextLayouts kept;
  const auto cached = [&](cairo_t* cr) {
    double y = 0;
    for (const Line& line : lines)
      kept.paint(cr, line.text, {120, y += 11}, line.style, line.align, line.maxWidth);
  };
  // The last pair returns to the first scale after others were used, so a layout still adjusted to
  // another scale or zoom would show up as different bytes.
  for (auto [scale, zoom] : {std::pair{1.0, 1.0}, {2.0, 1.0}, {1.0, 0.75}, {1.0, 1.0}}) {
    SCOPED_TRACE(::testing::Message() << scale << " " << zoom);
    const std::vector<unsigned char> expected = painted(scale, fresh, zoom);
    ASSERT_TRUE(anyInk(expected));
    EXPECT_EQ(painted(scale, cached, zoom), expected) << "first paint";
    // The size stays at five for each scale, so a new scale must not add entries.
    EXPECT_EQ(kept.size(), lines.size());
    EXPECT_EQ(painted(scale, cached, zoom), expected) << "from kept layouts";
    EXPECT_EQ(kept.size(), lines.size()) << "the same texts add no layouts";
  }
}

TEST(GenomeTextLayoutsTest, AStyleOrWidthIsPartOfTheKeyAndTheLimitHolds) {
  GenomeTextLayouts kept;
  painted(1, [&](cairo_t* cr) {
    kept.paint(cr, "MTHFR", {0, 0}, {.size = 10});
    kept.paint(cr, "MTHFR", {0, 20}, {.size = 10, .color = 0xFFFF0000});
    EXPECT_EQ(kept.size(), 1u) << "the colour is not part of a layout";
    kept.paint(cr, "MTHFR", {0, 0}, {.size = 10, .semiBold = true});
    kept.paint(cr, "MTHFR", {0, 0}, {.size = 11});
    kept.paint(cr, "MTHFR", {0, 0}, {.size = 10}, TextAlign::centre, 30);
    // The first layout plus three variants: semi-bold, size 11, and centred with a width of 30.
    EXPECT_EQ(kept.size(), 4u);
    // Paints kLimit + 1 different texts, which alone would overflow the cache. The check allows
    // any size up to the limit, leaving open how entries are dropped.
    for (std::size_t i = 0; i <= GenomeTextLayouts::kLimit; ++i)
      kept.paint(cr, std::to_string(i), {0, 0}, {.size = 10});
    EXPECT_LE(kept.size(), GenomeTextLayouts::kLimit);
  });
}

}  // namespace
}  // namespace ov
