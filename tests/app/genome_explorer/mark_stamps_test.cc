#include "app/genome_explorer/mark_stamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "app/genome_explorer/genome_painter.h"

namespace ov {
namespace {

struct Ink {
  int maxDifference = 0;      // largest difference of one channel of one pixel, 0..255
  double alpha = 0;           // total coverage of the first picture
  double otherAlpha = 0;      // total coverage of the second
  double meanDifference = 0;  // per channel, over the pixels either picture inks
};

Ink compare(cairo_surface_t* a, cairo_surface_t* b) {
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  const int width = cairo_image_surface_get_width(a);
  const int height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  const unsigned char* pa = cairo_image_surface_get_data(a);
  const unsigned char* pb = cairo_image_surface_get_data(b);
  Ink ink;
  double total = 0;
  int inked = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width * 4; ++x) {
      const int i = y * stride + x;
      const int difference = std::abs(pa[i] - pb[i]);
      ink.maxDifference = std::max(ink.maxDifference, difference);
      if (pa[i - x % 4 + 3] > 0 || pb[i - x % 4 + 3] > 0) {
        total += difference;
        ++inked;
      }
      if (x % 4 == 3) {
        ink.alpha += pa[i];
        ink.otherAlpha += pb[i];
      }
    }
  }
  ink.meanDifference = inked > 0 ? total / inked : 0;
  return ink;
}

struct Placement {
  const char* name;
  double deviceScale;     // of the surface, as on a HiDPI window
  cairo_matrix_t matrix;  // the context's own transformation
  bool stamped;           // whether marks are copied rather than drawn
};

// Pins of two kinds at scattered, overlapping positions, painted through stamps and as paths, look
// the same: edges move by at most an eighth of a pixel, so pixels differ little on average and
// never by half the range (a stamp one pixel off differs by most of it), with the same ink.
TEST(MarkStampsTest, StampedMarksLookLikeMarksPaintedAsPaths) {
  const double turn = std::sqrt(0.5);
  const std::vector<Placement> placements = {
      {"identity", 1, {1, 0, 0, 1, 0, 0}, true},
      {"fractional offset", 1, {1, 0, 0, 1, 0.3, 0.7}, true},
      {"scaled twice", 1, {2, 0, 0, 2, 5, 3}, true},
      {"HiDPI surface", 2, {1, 0, 0, 1, 10.25, 4}, true},
      {"rotated", 1, {turn, turn, -turn, turn, 150, 0}, false},
  };
  GenomeFinding two;
  two.alleles = Alleles{"T", "T"};
  two.altCount = 2;
  GenomeFinding one;
  one.alleles = Alleles{"C", "T"};
  one.altCount = 1;
  const GenomeFinding* kinds[] = {&two, &one};
  std::mt19937 random(3);
  std::uniform_real_distribution<double> place(8, 92);
  std::vector<GenomePoint> centres;
  for (int i = 0; i < 60; ++i)
    centres.push_back({place(random), place(random)});

  for (const Placement& p : placements) {
    SCOPED_TRACE(p.name);
    const int pixels = static_cast<int>(220 * p.deviceScale);
    cairo_surface_t* pictures[2];
    for (int stamped = 0; stamped < 2; ++stamped) {
      pictures[stamped] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
      cairo_surface_set_device_scale(pictures[stamped], p.deviceScale, p.deviceScale);
      cairo_t* cr = cairo_create(pictures[stamped]);
      cairo_set_matrix(cr, &p.matrix);
      std::optional<MarkStamps> stamps;
      if (stamped)
        stamps.emplace(cr, 4.6);
      for (std::size_t i = 0; i < centres.size(); ++i) {
        const GenomeFinding& finding = *kinds[i % 2];
        auto draw = [&](cairo_t* target, GenomePoint centre) {
          genome_painter::drawPin(target, centre, finding, 4);
        };
        if (stamped)
          stamps->paint(i % 2, centres[i], draw);
        else
          draw(cr, centres[i]);
      }
      stamps.reset();
      cairo_destroy(cr);
    }
    const Ink ink = compare(pictures[0], pictures[1]);
    EXPECT_GT(ink.alpha, 0);
    if (p.stamped) {
      EXPECT_LT(ink.maxDifference, 128);
      EXPECT_LT(ink.meanDifference, 6);
      EXPECT_NEAR(ink.otherAlpha / ink.alpha, 1.0, 0.01);
    } else {
      EXPECT_EQ(ink.maxDifference, 0);
    }
    cairo_surface_destroy(pictures[0]);
    cairo_surface_destroy(pictures[1]);
  }
}

// A stamp is clipped like a path would be.
TEST(MarkStampsTest, StampsKeepToTheClip) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cairo_t* cr = cairo_create(surface);
  cairo_rectangle(cr, 0, 0, 20, 40);
  cairo_clip(cr);
  GenomeFinding two;
  two.alleles = Alleles{"T", "T"};
  two.altCount = 2;
  MarkStamps stamps(cr, 11);
  stamps.paint(1, {20, 20}, [&](cairo_t* target, GenomePoint centre) {
    genome_painter::drawPin(target, centre, two, 10);
  });
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  auto pixel = [&](int x, int y) {
    return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
  };
  EXPECT_EQ(pixel(15, 20), GenomeStyle::teal);
  EXPECT_EQ(pixel(25, 20), 0u);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace ov
