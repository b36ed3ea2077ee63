/*
 * Checks the numbers behind the karyogram: GenomeStyle's formats, colours, pin looks and
 * chromosome outlines, then KaryogramLayout. The layout takes a width, a reference, findings and
 * gold marks, and places cells, bodies, pins and marks. The same object then answers which
 * chromosome, pin or mark lies under a point, so the tests feed its own coordinates back to it.
 */
#include "app/genome_explorer/karyogram_layout.h"

#include <gtest/gtest.h>

#include "app/genome_explorer/genome_style.h"

namespace ov {
namespace {

using json::Json;

// 24 chromosomes; lengths fall with the number so chromosome 1 is the longest of its row. Made up
// for the geometry, not GRCh38.
GenomeReference wholeReference() {
  Json chromosomes = Json::array();
  for (std::size_t i = 0; i < drawnChromosomes().size(); ++i) {
    // Lengths run from 100 million down to 54 million, so each stays positive and the last
    // chromosome is clearly shorter than the first.
    const std::int64_t length = 100'000'000 - static_cast<std::int64_t>(i) * 2'000'000;
    chromosomes.push_back(
        {{"chrom", drawnChromosomes()[i]},
         {"length", length},
         {"centromere", {length / 4, length / 4 + 1000}},
         {"bands", {{0, length / 2, "p1", "gneg"}, {length / 2, length, "q1", "gpos50"}}}});
  }
  return GenomeReference::fromJson({{"chromosomes", chromosomes}}, {{"genes", Json::object()}},
                                   {{"reports", Json::object()}});
}

GenomeFinding at(const std::string& chrom, std::int64_t pos, const std::string& rsid = "rs1") {
  GenomeFinding finding;
  finding.rsid = rsid;
  finding.chrom = chrom;
  finding.pos = pos;
  return finding;
}

TEST(GenomeStyleTest, NumbersStainsAndPopups) {
  // The unit and the number of decimals are chosen before rounding: 999,999 is still below a
  // million and becomes "1000 kb", and 9,999,999 keeps its decimal as "10.0 Mb" while 10,000,000
  // has none.
  for (const auto& [bp, text] :
       std::vector<std::pair<std::int64_t, std::string>>{{1'000'000, "1.0 Mb"},
                                                         {0, "0 bp"},
                                                         {999'999, "1000 kb"},
                                                         {9'999'999, "10.0 Mb"},
                                                         {10'000'000, "10 Mb"},
                                                         {2'500'000, "2.5 Mb"},
                                                         {20'000, "20 kb"},
                                                         {640, "640 bp"}}) {
    EXPECT_EQ(GenomeStyle::formatMb(bp), text) << bp;
  }
  EXPECT_EQ(GenomeStyle::formatPos(100000), "100,000");
  EXPECT_EQ(GenomeStyle::formatPos(1000), "1,000");
  EXPECT_EQ(GenomeStyle::formatPos(999), "999");
  EXPECT_EQ(GenomeStyle::band("gpos75"), 0xFFB0BFCBu);
  EXPECT_EQ(GenomeStyle::band("acen"), 0xFFE9C6C6u);
  // Stain names must match exactly: the extra space gives the same fallback colour as an unknown
  // name.
  EXPECT_EQ(GenomeStyle::band("gpos 75"), 0xFFF2F5F7u);
  EXPECT_EQ(GenomeStyle::band("mystery"), 0xFFF2F5F7u);
  EXPECT_TRUE(GenomeStyle::popupIsDialog(700));
  EXPECT_FALSE(GenomeStyle::popupIsDialog(699));
}

TEST(GenomeStyleTest, PinKinds) {
  // One finding is changed step by step. Without letters the pin is hollow; with letters but no
  // alt count it is white.
  GenomeFinding finding = at("1", 5);
  EXPECT_EQ(GenomeStyle::pinFill(finding), GenomeStyle::transparent);
  EXPECT_EQ(GenomeStyle::pinOutline(finding, false), GenomeStyle::muted);
  finding.alleles = Alleles{"A", "G"};
  EXPECT_EQ(GenomeStyle::pinFill(finding), GenomeStyle::white);
  finding.altCount = 1;
  EXPECT_TRUE(GenomeStyle::halfPin(finding));
  EXPECT_EQ(GenomeStyle::pinOutline(finding, false), GenomeStyle::teal);
  EXPECT_EQ(GenomeStyle::pinOutline(finding, true), GenomeStyle::selection);
  // With a single letter there is no second copy to leave white, so one alt copy fills the whole
  // pin.
  finding.alleles = Alleles{"G"};
  EXPECT_FALSE(GenomeStyle::halfPin(finding));
  EXPECT_EQ(GenomeStyle::pinFill(finding), GenomeStyle::teal);
  finding.altCount = 0;
  EXPECT_EQ(GenomeStyle::pinFill(finding), GenomeStyle::referenceFill);
  EXPECT_EQ(GenomeStyle::pinOutline(finding, false), GenomeStyle::referenceOutline);
}

TEST(GenomeStyleTest, ChromosomeWithoutCentromereIsPinchedAtItsMiddle) {
  ChromosomeInfo info;
  info.length = 1000;
  // The body is 10 wide and 200 long, so the arms meet at 100, the corner radius is 5 and the
  // bridge is centred on (15, 100).
  const ChromosomeOutline vertical = GenomeStyle::chromosomePath({10, 0, 20, 200}, info, true);
  EXPECT_DOUBLE_EQ(vertical.pArm.bottom, 100);
  EXPECT_DOUBLE_EQ(vertical.cornerRadius, 5);
  EXPECT_EQ(vertical.bridge, (GenomeRect{13.5, 96.5, 16.5, 103.5}));
  // The middle of 200 and 401 is taken in whole numbers: 601 / 2 gives 300, not 300.5.
  info.centromereStart = 200;
  info.centromereEnd = 401;
  const ChromosomeOutline horizontal = GenomeStyle::chromosomePath({0, 0, 1000, 20}, info, false);
  EXPECT_DOUBLE_EQ(horizontal.qArm.left, 300);
  EXPECT_EQ(horizontal.bridge, (GenomeRect{296, 4, 304, 16}));
}

TEST(KaryogramLayoutTest, SizesAndRows) {
  // 1000 is the first width that fits one row. At 999 and 900 the height is twice the single-row
  // 340; narrower widths get lower rows.
  for (const auto& [width, height, rows] : std::vector<std::tuple<double, double, int>>{
           {1000, 340, 1}, {999, 680, 2}, {400, 480, 2}, {900, 680, 2}, {500, 525, 2}}) {
    EXPECT_DOUBLE_EQ(KaryogramLayout::heightFor(width), height) << width;
    const GenomeReference reference = wholeReference();
    const KaryogramLayout layout(width, reference, {}, {});
    EXPECT_EQ(layout.rows(), rows) << width;
  }
}

TEST(KaryogramLayoutTest, RowsEndOnOneLineAndChromosomeOneStartsBelowTheTop) {
  const GenomeReference reference = wholeReference();
  const KaryogramLayout layout(1200, reference, {}, {});
  const GenomeRect& one = layout.rects().at("1");
  const GenomeRect& y = layout.rects().at("Y");
  EXPECT_DOUBLE_EQ(one.top, 8);
  EXPECT_GT(y.top, one.top);
  // Bodies in a row share their bottom line, so the shorter Y starts lower than chromosome 1.
  EXPECT_NEAR(y.bottom, one.bottom, 1e-9);
  EXPECT_NEAR(one.bottom, 340 - 46 + 8, 1e-9);
  // 1200 over 24 cells is 50 each. A cell owns its left edge, so x = 50 belongs to "2", while the
  // right edge at 1200 belongs to none.
  EXPECT_DOUBLE_EQ(layout.cells().at("2").left, 50);
  EXPECT_EQ(layout.chromosomeAt({50, 10}), "2");
  EXPECT_EQ(layout.chromosomeAt({1200, 10}), std::nullopt);

  const KaryogramLayout two(600, reference, {}, {});
  // In two rows of twelve, chromosome 13 opens the second row.
  EXPECT_EQ(two.chromosomeAt({1, two.cells().at("13").top}), "13");
  EXPECT_DOUBLE_EQ(two.rects().at("13").top, two.cells().at("13").top + 8);
}

TEST(KaryogramLayoutTest, CrowdedPinsTakeThreeLanesThenTheFirst) {
  const GenomeReference reference = wholeReference();
  // The first four lie 1000 bases apart, far less than a pixel, so they collide. MT is not drawn,
  // which leaves five pins out of six findings.
  const std::vector<GenomeFinding> findings = {at("1", 1000, "a"), at("1", 2000, "b"),
                                               at("1", 3000, "c"), at("1", 4000, "d"),
                                               at("MT", 10, "e"),  at("1", 60'000'000, "f")};
  const KaryogramLayout layout(1200, reference, findings, {});
  ASSERT_EQ(layout.pins().size(), 5u);
  std::vector<int> lanes;
  for (const auto& pin : layout.pins())
    lanes.push_back(pin.lane);
  // The fourth colliding pin goes back to lane 0, and the distant fifth is free to start there.
  EXPECT_EQ(lanes, (std::vector<int>{0, 1, 2, 0, 0}));
  const double r = layout.pinRadius();
  EXPECT_DOUBLE_EQ(r, 4.0);
  const GenomeRect& body = layout.rects().at("1");
  // Lane 1 sits 15 to the right of the body: 4 + 2 for the first lane, then 9 for one pin width
  // and a gap.
  EXPECT_DOUBLE_EQ(layout.pins()[1].centre.x, body.right + r + 2 + (2 * r + 1));
  // Sharing a lane does not move a pin along the chromosome; the fourth keeps its own height.
  EXPECT_GT(layout.pins()[3].centre.y, layout.pins()[0].centre.y);
}

TEST(KaryogramLayoutTest, HitTestsPickTheNearestPinAndThinGoldMarksGrow) {
  const GenomeReference reference = wholeReference();
  const std::vector<GenomeFinding> findings = {at("2", 10'000'000, "near"),
                                               at("2", 13'500'000, "far")};
  GhostBand thin{"2", {1000, 2000, "p1", "gneg"}, {}};
  // The mark on MT must be dropped, as that chromosome has no place in the drawing.
  const KaryogramLayout::Ghosts ghosts = {{"2", {thin}}, {"MT", {thin}}};
  const KaryogramLayout layout(1200, reference, findings, ghosts);
  ASSERT_EQ(layout.ghostMarks().size(), 1u);
  const GenomeRect& mark = layout.ghostMarks()[0].rect;
  // 1000 bases would be thinner than a pixel, so the mark grows to a height of 3 to stay visible.
  EXPECT_DOUBLE_EQ(mark.height(), 3);
  EXPECT_DOUBLE_EQ(mark.width(), 4);
  EXPECT_DOUBLE_EQ(mark.right, layout.rects().at("2").left - 3);
  // The area that responds reaches past the mark on its left, but not to 2 beyond its right edge,
  // on the side of the body.
  EXPECT_NE(layout.ghostAt({mark.left - 5, mark.top}), nullptr);
  EXPECT_EQ(layout.ghostAt({mark.right + 2, mark.top}), nullptr);

  const auto& a = layout.pins()[0].centre;
  const auto& b = layout.pins()[1].centre;
  // Makes sure the two hit areas overlap; otherwise the next checks would not show that the
  // nearest pin wins.
  ASSERT_LT(std::abs(b.y - a.y), 2 * (layout.pinRadius() + 8));
  EXPECT_EQ(layout.pinAt({a.x, a.y + (b.y - a.y) * 0.4})->rsid, "near");
  EXPECT_EQ(layout.pinAt({a.x, a.y + (b.y - a.y) * 0.6})->rsid, "far");
  // The reach is the radius plus 8, and a point at exactly that distance is already outside.
  EXPECT_EQ(layout.pinAt({a.x + layout.pinRadius() + 8, a.y}), nullptr);
}

}  // namespace
}  // namespace ov
