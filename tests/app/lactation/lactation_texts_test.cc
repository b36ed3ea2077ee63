/*
 * Checks the wording, colours and box geometry of the lactation panel without drawing it. Findings
 * are parsed from small JSON rows and handed to the text functions, and the results are compared
 * with literal strings, so a change of wording must be made here too. The later tests give the
 * milk-group grid plain numbers and compare positions and cell looks. The tests share no mutable
 * state.
 */
#include "app/legacy_reports/panels/lactation_texts.h"

#include <gtest/gtest.h>

#include "app/legacy_reports/panels/milk_group_grid_layout.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov::lactation {
namespace {

using json::Json;

// The genotype stays AG whatever zygosity is given, so the two need not agree. Keys in `more` are
// merged last and replace defaults of the same name.
LegacyFinding row(const std::string& rsid, const std::string& gene, const std::string& zygosity,
                  const Json& more = Json::object()) {
  Json raw{{"rsid", rsid}, {"gene", gene}, {"genotype", "AG"}, {"zygosity", zygosity}};
  raw.update(more);
  return LegacyFinding::fromJson(raw);
}

// The rsids start at 0, 100 and 200, so they stay distinct while no count exceeds 100. Carriers
// alternate, starting with two copies: with 3 carriers, rs0 and rs2 have two copies and rs1 has
// one.
LactationRows choline(int carriers, int typical, int notCalled) {
  LactationRows rows;
  for (int i = 0; i < carriers; ++i)
    rows.push_back(row("rs" + std::to_string(i), "PEMT", i % 2 ? "het" : "unfavorable_hom"));
  for (int i = 0; i < typical; ++i)
    rows.push_back(row("rs" + std::to_string(100 + i), "BHMT", "favorable_hom"));
  for (int i = 0; i < notCalled; ++i)
    rows.push_back(row("rs" + std::to_string(200 + i), "CHDH", "no_call"));
  return rows;
}

TEST(LactationTexts, CopySegmentsCountEveryStatusInOrder) {
  const LactationRows rows{row("rs1", "X", "het"), row("rs2", "X", "het"),
                           row("rs3", "X", "favorable_hemi"), row("rs4", "X", "no_call")};
  const auto segments = copySegments(rows);
  ASSERT_EQ(segments.size(), 5u);
  std::vector<std::int64_t> counts;
  for (const auto& segment : segments)
    counts.push_back(segment.count);
  // The places are expected, one copy, two copies, not in the data and not matched. The two het
  // rows fill the second, the no-call the fourth and favorable_hemi the last; a status without
  // rows keeps its place with 0.
  EXPECT_EQ(counts, (std::vector<std::int64_t>{0, 2, 0, 1, 1}));
  EXPECT_EQ(copySegmentsLabel("Zinc in milk", segments),
            "Zinc in milk: Expected 0, One variant copy 2, Two variant copies 0, Not in your "
            "data 1, Couldn't be matched 1");
  EXPECT_EQ(segments[4].spec.color, 0xFFCFD8DCu);
  EXPECT_EQ(segments[2].spec.color, report_colors::red);
}

TEST(LactationTexts, DhaHighlight) {
  struct Case {
    std::string first;
    std::string second;
    std::string headline;
    CopyStatus look;
  };
  // A het row adds one lower-DHA allele and unfavorable_hom adds two, against a threshold of 3:
  // het and het make 2, het and unfavorable_hom make 3. One no-call leaves the sum open, so no
  // verdict is given.
  const std::vector<Case> cases{
      {"het", "het", "No lower-DHA pattern", CopyStatus::expected},
      {"het", "unfavorable_hom", "Genes point to lower milk DHA", CopyStatus::twoCopies},
      {"het", "no_call", "Not determined", CopyStatus::notTested},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + "/" + c.second);
    const auto cards =
        lactationHighlights({row("rs1535", "FADS2", c.first), row("rs174448", "FADS2", c.second)});
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].title, "Milk DHA");
    EXPECT_EQ(cards[0].headline, c.headline);
    EXPECT_EQ(cards[0].look, c.look);
  }
  // The second row has no gene, yet its allele is counted, so the card must pick its rows by rsid.
  const auto two = lactationHighlights({row("rs1535", "FADS2", "het"), row("rs174448", "", "het")});
  EXPECT_EQ(two[0].text,
            "2 of 4 possible lower-DHA alleles at FADS2 rs1535 and rs174448 (3 or more = higher "
            "genetic risk in the study). Fish and DHA intake raised milk DHA in the same studies; "
            "talk to your clinician about intake.");
}

TEST(LactationTexts, CholineHighlightCountsRows) {
  struct Case {
    int carriers;
    std::string headline;
    CopyStatus look;
  };
  // The total leaves out the two no-call rows: with 1 carrier it is 1 + 3 = 4. Rows are counted,
  // not distinct genes, since the carriers all name PEMT. The look changes between 3 and 4
  // carriers, so both sides of that step are listed.
  const std::vector<Case> cases{
      {0, "0 of 3 choline genes carry a variant", CopyStatus::expected},
      {1, "1 of 4 choline genes carry a variant", CopyStatus::oneCopy},
      {3, "3 of 6 choline genes carry a variant", CopyStatus::oneCopy},
      {4, "4 of 7 choline genes carry a variant", CopyStatus::twoCopies},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.carriers);
    const auto cards = lactationHighlights(choline(c.carriers, 3, 2));
    EXPECT_EQ(cards[1].headline, c.headline);
    EXPECT_EQ(cards[1].look, c.look);
  }
}

TEST(LactationTexts, RareVariantHighlights) {
  const auto none = lactationHighlights({});
  EXPECT_EQ(none[2].headline, "Not in your data");
  EXPECT_EQ(none[2].look, CopyStatus::notTested);
  EXPECT_EQ(none[3].text,
            "Rare SLC5A5 variants can block iodine transport; two copies cause the strongest "
            "effect. 0 of 0 are too rare for chip or imputed data; not tested is not the same as "
            "normal.");

  // The two counts have different bases: the headline counts the one row that was read, while the
  // closing sentence sets the one no-call against both rows, 1 of 2.
  const auto typical = lactationHighlights(
      {row("rs1", "SLC30A2", "no_call"), row("rs2", "SLC30A2", "favorable_hom")});
  EXPECT_EQ(typical[2].headline, "No variant found in 1 tested");
  EXPECT_EQ(typical[2].look, CopyStatus::expected);
  EXPECT_EQ(typical[2].text,
            "Even one copy of these rare SLC30A2 variants can cause low-zinc milk (transient "
            "neonatal zinc deficiency). 1 of 2 are too rare for chip or imputed data; not tested "
            "is not the same as normal.");

  // The star on rs7 is stripped for display, and rs8 is listed although its gene is spelled SLCA5.
  // The look follows the strongest finding, so the two copies of rs8 outweigh the single copy of
  // rs7.
  const auto found =
      lactationHighlights({row("rs7*", "SLC5A5", "het"), row("rs8", "SLCA5", "unfavorable_hom"),
                           row("rs9", "SLC5A5", "unfavorable_hemi")});
  EXPECT_EQ(found[3].headline, "Variant found: rs7, rs8");
  EXPECT_EQ(found[3].look, CopyStatus::twoCopies);
  // The advice to see a doctor depends on a found variant: without rows the same card's text ends
  // at "normal."
  EXPECT_TRUE(found[3].text.ends_with(
      "not tested is not the same as normal. Please discuss this result with your doctor or a "
      "lactation specialist."));
}

TEST(LactationTexts, SearchSummaryCountsEveryRow) {
  const LactationRows rows{row("rs1", "FADS2", "no_call"), row("rs2", "FADS1", "het"),
                           row("rs3", "PEMT", "het")};
  // The query is matched without regard to case and trimmed at the ends, while a blank inside it
  // stays. No-call rows count as matches too, hence 2 for the FADS rows.
  EXPECT_EQ(lactationSearchSummary(rows, ReportQuery("fads ")), "2 findings match \"fads\".");
  EXPECT_EQ(lactationSearchSummary(rows, ReportQuery("pemt")), "1 finding matches \"pemt\".");
  EXPECT_EQ(lactationSearchSummary(rows, ReportQuery("  zinc x ")),
            "No findings match \"zinc x\".");
}

TEST(LactationTexts, GroupTexts) {
  EXPECT_EQ(milkGroupHeading(nullptr), "Not determined from your data");
  EXPECT_EQ(milkGroupHeading(&milkGroupNumber(2)), "Group 2: Non-secretor, Lewis-positive");
  EXPECT_EQ(groupDetailsHeading(milkGroupNumber(2), true),
            "What the studies show: Group 2 (your group)");
  EXPECT_EQ(groupDetailsHeading(milkGroupNumber(4), false),
            "What the studies show: Group 4: Non-secretor, Lewis-negative");
  // The second argument is joined on as it is, so the caller must supply the leading blank.
  EXPECT_EQ(prevalenceLine(milkGroupNumber(2), " Tap a box in the grid to compare groups."),
            "About 2 in 10 mothers in European milk studies. Tap a box in the grid to compare "
            "groups.");
}

TEST(LactationTexts, FindingLines) {
  const auto imputed =
      row("rs12325817*", "PEMT", "het",
          {{"expectedAllele", "G"}, {"variantAllele", "C"}, {"variant", "-744G>C"}});
  EXPECT_EQ(lactationGenotypeLine(imputed),
            "Your genotype: AG \u00b7 expected G \u00b7 variant C \u00b7 imputed");
  EXPECT_EQ(lactationRsidText(imputed), "rs12325817 \u00b7 -744G>C");
  // With no alleles or variant name the optional parts fall away together with their separators,
  // and an empty gene becomes a dash.
  const auto bare = LegacyFinding::fromJson(
      {{"rsid", "rs4988235"}, {"gene", ""}, {"genotype", "N/A"}, {"zygosity", "no_call"}});
  EXPECT_EQ(lactationGenotypeLine(bare), "Your genotype: not in your data");
  EXPECT_EQ(lactationGeneText(bare), "\u2014");
  EXPECT_EQ(lactationRsidText(bare), "rs4988235");
}

TEST(MilkGroupGridLayout, TwoColumnsShareWhatTheLabelsLeave) {
  const auto layout = milkGroupGridLayout(280);
  EXPECT_EQ(layout.width, 280);
  EXPECT_EQ(layout.corner.width, 64);
  // The row labels take 64 and two gaps are spent, one after the labels and one between the
  // columns. The cells share the rest, so each is 108 minus one gap wide.
  const double cellWidth = (280 - 64 - 2 * kMilkGridGap) / 2;
  EXPECT_EQ(layout.cells[0], (GridRect{64 + kMilkGridGap, 24 + kMilkGridGap, cellWidth, 76}));
  // Group 2 beside group 1, groups 3 and 4 below them.
  EXPECT_EQ(layout.cells[1].y, layout.cells[0].y);
  EXPECT_EQ(layout.cells[1].x, layout.cells[0].x + cellWidth + kMilkGridGap);
  EXPECT_EQ(layout.cells[2].x, layout.cells[0].x);
  EXPECT_EQ(layout.cells[3].y, layout.cells[0].y + 76 + kMilkGridGap);
  EXPECT_EQ(layout.columnHeads[1].x, layout.cells[1].x);
  EXPECT_EQ(layout.rowLabels[1].y, layout.cells[2].y);
  EXPECT_EQ(layout.height, layout.cells[3].y + 76);
  // A narrow box never squeezes the cells below their minimum.
  EXPECT_EQ(milkGroupGridLayout(100).width, milkGroupGridMinimumWidth());
  EXPECT_GT(milkGroupGridLayout(600).cells[3].width, cellWidth);
}

TEST(MilkGroupGridLayout, CellLooks) {
  // The arguments are the group drawn, the user's own group and the group shown below the grid.
  // Ownership decides the pin, the fill and the teal border; being shown decides `selected`.
  const auto own = milkGroupCellLook(2, 2, 4);
  EXPECT_EQ(own.title, "Group 2");
  EXPECT_TRUE(own.pin);
  EXPECT_EQ(own.subtitle, "You \u00b7 about 2 in 10 mothers");
  EXPECT_EQ(own.border, report_colors::teal);
  EXPECT_EQ(own.borderWidth, 2);
  EXPECT_TRUE(own.fill.has_value());
  EXPECT_EQ(own.accessibleLabel, "Group 2: Non-secretor, Lewis-positive (yours)");
  EXPECT_FALSE(own.selected);

  const auto shown = milkGroupCellLook(4, 2, 4);
  EXPECT_FALSE(shown.pin);
  EXPECT_EQ(shown.subtitle, "about 1 in 100 mothers");
  EXPECT_EQ(shown.border, 0xFF263238u);
  EXPECT_EQ(shown.borderWidth, 2);
  EXPECT_FALSE(shown.fill.has_value());
  EXPECT_EQ(shown.accessibleLabel, "Group 4: Non-secretor, Lewis-negative, shown below");
  EXPECT_TRUE(shown.selected);

  const auto other = milkGroupCellLook(3, 2, 4);
  EXPECT_EQ(other.border, 0xFFE1E5E8u);
  EXPECT_EQ(other.borderWidth, 1);
  EXPECT_EQ(other.accessibleLabel, "Group 3: Secretor, Lewis-negative");

  // No group of one's own: group 1 is shown, nothing is marked as the user's.
  const auto first = milkGroupCellLook(1, std::nullopt, 1);
  EXPECT_FALSE(first.pin);
  EXPECT_EQ(first.border, 0xFF263238u);
  EXPECT_EQ(first.accessibleLabel, "Group 1: Secretor, Lewis-positive, shown below");
  // The own group is also the shown one.
  EXPECT_EQ(milkGroupCellLook(1, 1, 1).accessibleLabel,
            "Group 1: Secretor, Lewis-positive (yours), shown below");
}

}  // namespace
}  // namespace ov::lactation
