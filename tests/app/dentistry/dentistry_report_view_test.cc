/*
 * Drives the dentistry report view through a hosted window and checks its overview, folding areas,
 * search and data filter. Reports come from a sample document or from rows wrapped by withRows(),
 * and ViewFixture builds the view around a state object that the test can inspect. Opened areas
 * and the filter are recorded in that state, while a search opens areas without recording them.
 * The tests call show() first, then act by tap or key, then read texts and accessible nodes.
 */
#include "app/legacy_reports/panels/dentistry_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

LegacyReport sample() {
  return LegacyReport::fromJson(test::sampleJson("dentistry_sample.json"));
}

// All rows share one section with the id "enamel". The area headings come from the gene of each
// SNP, so tests pick genes to choose the area.
LegacyReport withRows(const Json& rows) {
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"panel", "dentistry"},
       {"sections", Json::array({Json{{"id", "enamel"}, {"rows", rows}}})}});
}

class ViewFixture : public test::PanelViewHost {
 public:
  ViewFixture() : PanelViewHost(1100, 900) {}

  // Shared with the view, so a test can see which areas are open and whether the filter is on, and
  // a second show() keeps both.
  std::shared_ptr<DentistryViewState> state_ = std::make_shared<DentistryViewState>();

 protected:
  // The managed view belongs to the container it is put into, so the reference needs no matching
  // delete.
  Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) override {
    return *Gtk::manage(new DentistryReportView(report, query, launcher_.launcher, state_));
  }
};

TEST(DentistryReportViewTest, OverviewAndClosedAreasOfTheSample) {
  ViewFixture f;
  f.show(sample());
  EXPECT_TRUE(f.hasText("YOUR CAVITY GENETICS"));
  EXPECT_TRUE(f.hasText("Your risk and protective variants roughly balance"));
  EXPECT_TRUE(f.hasText("Balanced"));
  // The two pulls are equal, hence "Balanced". The total of 11 matches the area headings below: 3
  // + 3 + 3 + 2.
  EXPECT_TRUE(f.anyTextContains("Protective pull 3 · risk pull 3, from 10 of 11 genes read."));
  for (const char* title : {"Enamel & tooth formation (3)", "Saliva & pH (3)",
                            "Immune defence in the mouth (3)", "Other influences (2)"})
    EXPECT_TRUE(f.hasText(title)) << title;
  // The areas start closed, so the card of an enamel SNP must not show until its heading is
  // tapped.
  EXPECT_FALSE(f.hasText("rs17878486"));
  f.screenshot("dentistry_view.png");

  // Opening an area shows its advice and its SNP cards; the hemizygous SNP says so.
  ASSERT_TRUE(f.tap("folding-card-head-Enamel & tooth formation (3)"));
  // The widget name contains the full title with its count, so a change in the number of sample
  // SNPs also changes the name to tap.
  EXPECT_TRUE(f.state_->openAreas.contains(CariesGroup::enamel));
  EXPECT_TRUE(f.hasText("What studies found"));
  EXPECT_TRUE(f.hasText("Worth discussing with your dentist"));
  EXPECT_TRUE(f.hasText("Your genotype: T (one X chromosome)"));
  EXPECT_TRUE(f.hasText("Your genotype: AG · imputed"));
  EXPECT_TRUE(f.hasText("One risk copy (smaller effect)"));
  EXPECT_TRUE(f.hasText("https://www.ncbi.nlm.nih.gov/snp/rs17878486"));
  f.screenshot("dentistry_view_enamel.png");
}

TEST(DentistryReportViewTest, SearchOpensTheMatchingAreaAlone) {
  ViewFixture f;
  f.show(sample(), "aqp5");
  // The lower-case search matches the gene AQP5. The heading still says 3, the size of the whole
  // area, although two of its SNPs match.
  EXPECT_TRUE(f.hasText("Saliva & pH (3)"));
  EXPECT_TRUE(f.hasText("rs1996315"));
  EXPECT_TRUE(f.hasText("rs923911"));
  EXPECT_FALSE(f.hasText("rs2274327"));  // CA6, same area, no match
  for (const char* title :
       {"Enamel & tooth formation (3)", "Immune defence in the mouth (3)", "Other influences (2)"})
    EXPECT_FALSE(f.hasText(title)) << title;
  // The overview ignores the search.
  EXPECT_TRUE(f.anyTextContains("from 10 of 11 genes read."));
  // The area was opened by the search alone, so the areas a user opened by hand are left as they
  // were.
  EXPECT_TRUE(f.state_->openAreas.empty());
}

TEST(DentistryReportViewTest, NothingReadAndTheDataFilter) {
  ViewFixture f;
  // Neither row has a usable effect: the first has none and the second says "Risk" with a capital,
  // which is not recognised. Both count as not read, giving 0 of 2.
  f.show(withRows(Json::array({Json{{"rsid", "rs1"}, {"gene", "AMELX"}, {"genotype", "N/A"}},
                               Json{{"rsid", "rs2"}, {"gene", "ENAM"}, {"effect", "Risk"}}})));
  EXPECT_TRUE(f.hasText("Not in your data"));
  EXPECT_TRUE(f.hasText("Not enough of these genes were in your data"));
  EXPECT_TRUE(f.anyTextContains("Protective pull 0 · risk pull 0, from 0 of 2 genes read."));

  // Opened by keyboard: advice, then "None of these…" while the filter hides both SNPs.
  Gtk::Widget* head = f.ui_.findByName("folding-card-head-Enamel & tooth formation (2)");
  ASSERT_NE(head, nullptr);
  // Focus comes before the key press, because Return acts on the focused heading.
  head->grab_focus();
  f.ui_.pressKey(GDK_KEY_Return);
  f.settle();
  EXPECT_TRUE(f.hasText("What it could mean for you"));
  // The filter is on from the start, so an open area with nothing but unread SNPs shows this
  // message in place of cards.
  EXPECT_TRUE(f.hasText("None of these were in your data."));
  EXPECT_FALSE(f.hasText("rs1"));

  const auto tree = f.ui_.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(tree, "push button", "Enamel & tooth formation (2), open"));
  // The spoken form keeps one decimal, "0.0", where the visible line above prints "0".
  EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const UiHarness::AccessibleNode& node) {
    return node.name == "Protective pull 0.0, risk pull 0.0";
  }));
  EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const UiHarness::AccessibleNode& node) {
    return node.name ==
           "Risk variant 0, Protective 0, Risk and protective 0, Typical 0, Not in your data 2";
  }));

  // Clearing the filter lists the SNPs not in the data.
  ASSERT_TRUE(f.tap("dentistry-hide-chip"));
  // The chip began switched on, so one tap turns it off, and the message gives way to cards for
  // both SNPs.
  EXPECT_FALSE(f.state_->hideNotInData);
  EXPECT_FALSE(f.hasText("None of these were in your data."));
  EXPECT_TRUE(f.hasText("Your genotype: not in your data"));
  EXPECT_TRUE(f.hasText("rs2"));
}

TEST(DentistryReportViewTest, HemizygousImputedSnpAndSearchInTheFilter) {
  ViewFixture f;
  // rs9 and rs9* merge into one SNP. The first row supplies the X chromosome flag and the effect,
  // the starred row supplies "imputed", and one line has to show both.
  f.show(withRows(Json::array({Json{{"rsid", "rs9"},
                                    {"gene", "AMELX"},
                                    {"genotype", "C"},
                                    {"hemizygous", true},
                                    {"effect", "risk"},
                                    {"riskStrength", "full"},
                                    {"riskAllele", "C"}},
                               Json{{"rsid", "rs9*"}, {"gene", "AMELX"}, {"genotype", "C"}},
                               Json{{"rsid", "rs8"}, {"gene", "TUFT1"}, {"genotype", "N/A"}}})),
         "rs");
  EXPECT_TRUE(f.hasText("Your genotype: C (one X chromosome) · imputed"));
  EXPECT_TRUE(f.hasText("Risk variant"));
  // A search that also matches an unread SNP leaves it out under the filter.
  EXPECT_FALSE(f.hasText("rs8"));
  // Shows the same report again with a narrower search, so the sole match is a SNP that the filter
  // hides.
  f.show(*f.report_, "rs8");
  // The match still opens its area, and the count covers both SNPs there, rs9 and rs8. The message
  // explains why no card follows.
  EXPECT_TRUE(f.hasText("Enamel & tooth formation (2)"));
  EXPECT_TRUE(f.hasText("None of these were in your data."));
}

TEST(DentistryReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
