/*
 * Shows reports in a hosted GTK view and checks the texts, named widgets, accessible nodes and
 * opened links that result. Two helpers build small reports from inline JSON, while the last two
 * tests load a fixture document from disk. V2Fixture creates the view for a report and a search,
 * and hands it a state object that the test also holds. A test can therefore press a toggle and
 * then read from state_ what the view recorded. Calls to show() come before any lookup or tap,
 * since the widgets do not exist until the view is made.
 */
#include "app/legacy_reports/panels/critical_v2_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "tests/support/report_view_host.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

// The path starts from the source directory, so the result does not depend on where the test
// binary is run.
LegacyReport fixture() {
  std::ifstream in(testing::sourceDir() / "tests/fixtures/legacy/critical_basic_v2_test.json");
  return LegacyReport::fromJson(Json::parse(in));
}

// Puts extra under summary.extra and leaves the rest of the report minimal. A test that omits
// sections gets an empty array, which is how the empty-findings case is produced.
LegacyReport v2(const Json& extra, const Json& sections = Json::array()) {
  return LegacyReport::fromJson({{"schema", LegacyReport::kSchema},
                                 {"panel", "critical_basic"},
                                 {"variant", "v2"},
                                 {"summary", {{"extra", extra}}},
                                 {"sections", sections}});
}

Json section(const std::string& id, const Json& rows) {
  return {{"id", id}, {"rows", rows}};
}

class V2Fixture : public test::PanelViewHost {
 public:
  V2Fixture() : PanelViewHost(1100, 900) {}
  // Owned here as well as passed to the view, so it outlives a single view: a second show() in the
  // same test builds a new view around the same state.
  std::shared_ptr<CriticalV2ViewState> state_ = std::make_shared<CriticalV2ViewState>();
  // Counts condition lines by widget name, so the filter test can compare before and after. The
  // cast keeps the comparison with plain int literals free of mixed signedness.
  int conditions() {
    return static_cast<int>(ui_.findAll({.name = "critical-condition-line"}).size());
  }

 protected:
  // Gtk::manage leaves deletion to the container the view is added to, so returning a bare
  // reference leaks nothing and the test must not delete the view.
  Gtk::Widget& make(const LegacyReport& r, const ReportQuery& q) override {
    return *Gtk::manage(new CriticalBasicV2ReportView(r, q, launcher_.launcher, state_));
  }
};

TEST(CriticalV2ViewTest, EmptySummaryWithoutBarCalloutOrChipPart) {
  V2Fixture f;
  // The cluster is the text "null", not a JSON null, and clusterFiles is still filled in. The chip
  // part must therefore disappear because of the text alone.
  f.show(v2({{"masterVersion", "2025.06"},
             {"chip", {{"cluster", "null"}, {"clusterFiles", 12873}}},
             {"totals", {{"variantsInMaster", 5678}, {"checked", 1234}}}}));
  // The count comes from totals.checked, 1234, printed with a thousands separator. The next
  // expectation sets it against variantsInMaster, 5678.
  EXPECT_TRUE(
      f.hasText("No reportable variants found in the 1,234 known disease variants checked"));
  EXPECT_TRUE(f.anyTextContains(
      "1,234 of the 5,678 disease-causing variants on our list could be read from your chip"));
  // With no findings there is nothing to chart or to confirm, so both widgets must be absent from
  // the tree and not merely empty.
  EXPECT_EQ(f.ui_.findFirst<SegmentedBar>(), nullptr);
  EXPECT_EQ(f.ui_.findByName("critical-confirm"), nullptr);
  // A cluster "null" leaves out the chip part of the variant list line.
  EXPECT_TRUE(f.hasText("Variant list 2025.06"));
  EXPECT_TRUE(f.hasText("None."));
  EXPECT_FALSE(f.hasText("Unconfirmed results"));
}

TEST(CriticalV2ViewTest, RowCards) {
  // The three rows cover different gaps. rs1 has zero stars and a zero overall frequency beside a
  // nonzero group maximum, rs2 has its fields filled in, and rs3 has an empty genotype and a link
  // that is not a web address.
  const Json rows =
      Json::array({{{"rsid", "rs1"},
                    {"gene", "BTD"},
                    {"genotype", "AG"},
                    {"zygosity", "het"},
                    {"condition", "Biotinidase"},
                    {"stars", 0},
                    {"reviewStatus", "hidden review"},
                    {"gnomadAF", 0},
                    {"gnomadGrpmaxAF", 0.5},
                    {"pathogenicity", "Pathogenic"}},
                   {{"rsid", "rs2"},
                    {"gene", "GLA"},
                    {"genotype", "A"},
                    {"zygosity", "unfavorable_hemi"},
                    {"condition", "Fabry"},
                    {"stars", 2},
                    {"reviewStatus", "criteria provided"},
                    {"gnomadAF", 0.0001},
                    {"gnomadGrpmaxAF", 0.0005},
                    {"pathogenicity", "Likely pathogenic"},
                    {"confidence", "low"},
                    {"clinvarUrl", "https://www.ncbi.nlm.nih.gov/clinvar/variation/10/"},
                    {"clinvarId", "10"}},
                   {{"rsid", "rs3"},
                    {"gene", "HFE"},
                    {"genotype", ""},
                    {"zygosity", "favorable_hom"},
                    {"condition", "Iron"},
                    {"confidence", "High"},
                    {"clinvarUrl", "javascript:x"},
                    {"clinvarId", "11"}}});
  V2Fixture f;
  f.show(v2({{"totals", {{"carriers", 3}}}}, Json::array({section("carriers", rows)})));
  EXPECT_TRUE(f.hasText("Carrier results"));
  // Zero stars drop the review status along with the stars, so "hidden review" from rs1 does not
  // follow the classification.
  EXPECT_TRUE(f.hasText("ClinVar: Pathogenic"));
  // An overall frequency of 0 decides this line by itself; the group maximum of 0.5 in the same
  // row is not mentioned.
  EXPECT_TRUE(f.hasText("How common: not seen in gnomAD (over 800,000 people)"));
  EXPECT_TRUE(f.hasText("ClinVar: Likely pathogenic · ★★☆☆ (criteria provided)"));
  // Frequencies are stored as fractions and shown as percentages: 0.0001 becomes 0.01% and the
  // group maximum 0.0005 becomes 0.05%.
  EXPECT_TRUE(f.hasText(
      "How common: found on 0.01% of chromosomes in gnomAD (up to 0.05% of chromosomes in gnomAD "
      "in one ancestry group)"));
  EXPECT_TRUE(f.hasText("Low confidence"));
  EXPECT_TRUE(f.hasText("Your genotype (not read)"));
  // Pips: one of two for het, one of one for hemizygous, none for favorableHom.
  std::vector<std::string> pips;
  // An empty query sets no name to match, so the cast picks out the pips. The comparison below
  // also fixes their order, rs1 before rs2.
  for (Gtk::Widget* w : f.ui_.findAll({}))
    if (auto* p = dynamic_cast<AllelePips*>(w))
      pips.push_back(p->text());
  EXPECT_EQ(pips, (std::vector<std::string>{"1 of 2 copies of the variant allele",
                                            "1 of 1 copy of the variant allele"}));
  // Only the whole web address gets its ClinVar button, which opens it in the browser.
  EXPECT_EQ(f.ui_.findByText("ClinVar 11", test::Role::button), nullptr);
  // Asserted rather than expected, because the wait that follows depends on a link having been
  // tapped.
  ASSERT_TRUE(f.tapText("ClinVar 10", test::Role::button));
  // The launch may finish after the tap returns, so the main loop is run until the launcher has
  // recorded something.
  f.ui_.pumpUntil([&] { return !f.launcher_.opened().empty(); });
  EXPECT_EQ(f.launcher_.opened(),
            std::vector<std::string>{"https://www.ncbi.nlm.nih.gov/clinvar/variation/10/"});
  EXPECT_TRUE(f.anyTextContains(" · 3 carrier results"));
  // A search that matches nothing keeps "None." under "Findings" alone.
  f.show(v2({}, Json::array({section("carriers", rows)})), "nothing-like-this");
  EXPECT_TRUE(f.hasText("None."));
  EXPECT_FALSE(f.hasText("Carrier results"));
}

TEST(CriticalV2ViewTest, NotReadListsByKeyboardAndTheFlagChip) {
  // Lipids has 8 unread locations split 3 and 5, Wilson has a carrier result and counts of one,
  // and Quiet has nothing but unread locations. Together they cover ordering, singular wording and
  // the result filter.
  const Json extra{
      {"conditions", Json::array({{{"condition", "Lipids"},
                                   {"genes", {"LDLR"}},
                                   {"knownVariants", 2211},
                                   {"checked", 312},
                                   {"notAssessed", 8},
                                   {"notAssessedBy", {{"no_call", 3}, {"unreliable_probe", 5}}}},
                                  {{"condition", "Wilson"},
                                   {"genes", {"ATP7B"}},
                                   {"knownVariants", 1},
                                   {"checked", 1},
                                   {"carriers", 1}},
                                  {{"condition", "Quiet"}, {"notAssessed", 2}}})}};
  V2Fixture f;
  f.show(v2(extra));
  EXPECT_TRUE(f.hasText("LDLR · 312 of 2,211 known variants checked on your chip"));
  // A count of one takes the singular in both places: "1 known variant" and "1 carrier result".
  EXPECT_TRUE(f.hasText("ATP7B · 1 of 1 known variant checked on your chip · 1 carrier result"));
  // Both Lipids and Quiet have unread locations. The check on openNotRead below shows that the
  // toggle found here is the one for Lipids.
  Gtk::Widget* toggle = f.ui_.findByName("critical-not-read-toggle");
  ASSERT_NE(toggle, nullptr);
  // The key press goes to the focused widget, so focus has to be set first; settle() then lets the
  // view catch up before the state and texts are read.
  toggle->grab_focus();
  f.ui_.pressKey(GDK_KEY_Return);
  f.settle();
  EXPECT_TRUE(f.state_->openNotRead.contains("Lipids"));
  std::vector<std::string> lines;
  // Keeps the two reason lines in the order they appear. The input names no_call (3) first, yet
  // the line for 5 must lead, so the larger count comes first.
  for (const auto& text : f.ui_.texts())
    if (text.starts_with("5: ") || text.starts_with("3: "))
      lines.push_back(text);
  EXPECT_EQ(lines, (std::vector<std::string>{"5: your chip type misreads that location",
                                             "3: your chip returned no result there"}));
  EXPECT_TRUE(f.hasText("These are neither positive nor negative results."));
  // Read after the list was opened, so the accessible name of the button ends in "open" and tells
  // a screen reader its state.
  const auto tree = f.ui_.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(tree, "push button",
                                       "8 more on your chip that could not be read, open"));
  EXPECT_TRUE(UiHarness::hasAccessible(tree, "toggle button", "Only conditions with a result"));

  // The baseline before filtering: all three conditions are listed, including Quiet, which has no
  // result.
  EXPECT_EQ(f.conditions(), 3);
  ASSERT_TRUE(f.tap("critical-only-chip"));
  EXPECT_TRUE(f.state_->onlyWithResult);
  // Carrier results keep a condition; not-read locations alone do not.
  EXPECT_EQ(f.conditions(), 1);
  EXPECT_TRUE(f.hasText("Wilson"));
}

TEST(CriticalV2ViewTest, TheTestDocument) {
  V2Fixture f;
  f.show(fixture());
  EXPECT_TRUE(f.hasText("CRITICAL GENETICS · VERSION 2 (BETA)"));
  EXPECT_NE(f.ui_.findByName("critical-confirm"), nullptr);
  // Lower bounds, here and for the rows, let the fixture document gain entries without breaking
  // the test.
  EXPECT_GE(f.ui_.findAll({.name = "critical-flag"}).size(), 1u);
  EXPECT_TRUE(f.hasText("Findings"));
  EXPECT_TRUE(f.hasText("All conditions checked"));
  EXPECT_GE(f.ui_.findAll({.name = "critical-v2-row"}).size(), 1u);
  f.screenshot("critical_v2_view.png");
}

TEST(CriticalV2ViewTest, LayoutOfTheSample) {
  V2Fixture f;
  f.show(fixture());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
