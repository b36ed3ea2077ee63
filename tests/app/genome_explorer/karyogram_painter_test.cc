/*
 * Paints onto in-memory Cairo surfaces and reads back single pixels to check colours. For the
 * whole karyogram the sample points come from the KaryogramLayout handed to the painter, so a
 * mismatch between placing and painting shows up as a wrong colour. The last case draws one pin
 * directly, without a layout.
 */
#include "app/genome_explorer/karyogram_painter.h"

#include <gtest/gtest.h>

#include "app/genome_explorer/genome_painter.h"

namespace ov {
namespace {

using json::Json;

std::uint32_t pixel(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // ARGB32 stores each pixel as a native 32-bit word, so opaque colours compare directly with
  // 0xAARRGGBB constants. Rows must be stepped by the stride, which counts bytes.
  return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
}

TEST(KaryogramPainterTest, PinsBandsAndGoldMarksLandWhereTheLayoutPutsThem) {
  Json chromosomes = Json::array();
  for (const std::string& chrom : drawnChromosomes()) {
    // The halves have different stains, and the samples lie an eighth from each end, clear of the
    // pinch in the middle.
    chromosomes.push_back(
        {{"chrom", chrom},
         {"length", 50'000'000},
         {"bands", {{0, 25'000'000, "p1", "gpos100"}, {25'000'000, 50'000'000, "q1", "gneg"}}}});
  }
  const GenomeReference reference = GenomeReference::fromJson(
      {{"chromosomes", chromosomes}}, {{"genes", Json::object()}}, {{"reports", Json::object()}});
  GenomeFinding two;
  two.rsid = "rs1";
  two.chrom = "3";
  two.pos = 40'000'000;
  two.alleles = Alleles{"A", "A"};
  two.altCount = 2;
  two.rows = {{"carrier", Json::object()}};
  const std::vector<GenomeFinding> findings = {two};
  const KaryogramLayout::Ghosts ghosts = {
      {"5", {GhostBand{"5", {10'000'000, 20'000'000, "p1", "gneg"}, {{&sourceFor("celiac"), 4}}}}}};
  const KaryogramLayout layout(1200, reference, findings, ghosts);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1200, 340);
  cairo_t* cr = cairo_create(surface);
  paintKaryogram(cr, layout, reference, PinColoring::zygosity);
  const auto& pin = layout.pins()[0].centre;
  EXPECT_EQ(pixel(surface, static_cast<int>(pin.x), static_cast<int>(pin.y)), GenomeStyle::teal);
  const GenomeRect& mark = layout.ghostMarks()[0].rect;
  // The mark is 4 wide, so left + 2 is its middle, away from blended edges.
  EXPECT_EQ(pixel(surface, static_cast<int>(mark.left + 2),
                  static_cast<int>((mark.top + mark.bottom) / 2)),
            GenomeStyle::gold);
  const GenomeRect& body = layout.rects().at("1");
  EXPECT_EQ(pixel(surface, static_cast<int>((body.left + body.right) / 2),
                  static_cast<int>(body.top + body.height() / 8)),
            GenomeStyle::band("gpos100"));
  EXPECT_EQ(pixel(surface, static_cast<int>((body.left + body.right) / 2),
                  static_cast<int>(body.bottom - body.height() / 8)),
            GenomeStyle::band("gneg"));

  // Coloured by report, the pin is the carrier colour at 85 % over the transparent surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  paintKaryogram(cr, layout, reference, PinColoring::source);
  // The top byte is alpha: 0.85 × 255 is 216.75, rounded to 217.
  EXPECT_EQ(pixel(surface, static_cast<int>(pin.x), static_cast<int>(pin.y)) >> 24, 217u);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST(KaryogramPainterTest, HalfPinIsTealOnTheLeftOnly) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cairo_t* cr = cairo_create(surface);
  GenomeFinding one;
  one.alleles = Alleles{"A", "G"};
  one.altCount = 1;
  // With a radius of 10 around x = 20, the samples at 14 and 26 fall inside either half, clear of
  // the outline and the dividing line.
  genome_painter::drawPin(cr, {20, 20}, one, 10);
  EXPECT_EQ(pixel(surface, 14, 20), GenomeStyle::teal);
  EXPECT_EQ(pixel(surface, 26, 20), GenomeStyle::white);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace ov
