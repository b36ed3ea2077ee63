/*
 * Drives the fitness report view in a GTK test host and checks what a user sees, taps and hears
 * from a screen reader. Small reports are assembled from JSON rows, shown through the fixture, and
 * then inspected by text, widget name or accessible node. The fixture owns one FitnessViewState
 * that it passes to every view it makes, so tests can preset choices before showing a report and
 * read them back after a tap. Expected texts are written out in full, so a change of wording in
 * the view has to be made here too.
 */
#include "app/legacy_reports/panels/fitness_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/legacy_reports/panels/fitness_charts.h"
#include "app/legacy_reports/panels/fitness_texts.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

LegacyReport sample() {
  return LegacyReport::fromJson(test::sampleJson("fitness_sample.json"));
}

// Wraps the sections in the smallest report these tests need. The schema comes from the class's
// own constant, so the helper follows a change of its value.
LegacyReport withSections(const Json& sections) {
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema}, {"panel", "fitness"}, {"sections", sections}});
}

// The section id "injury" is what assigns the rows to the "Tendons & injury" trait.
LegacyReport withInjuryRows(const Json& rows) {
  return withSections(Json::array({Json{{"id", "injury"}, {"rows", rows}}}));
}

// Leaves out the optional fields such as pepCopies, variant and category; tests add them to the
// returned JSON where they matter. The gene is a placeholder that a search test has to replace.
Json row(const char* rsid, const char* genotype, const char* pep, const char* benefit) {
  return Json{{"rsid", rsid},
              {"gene", "GENE"},
              {"genotype", genotype},
              {"pep", pep},
              {"pepBenefit", benefit}};
}

class ViewFixture : public test::PanelViewHost {
 public:
  ViewFixture() : PanelViewHost(1100, 900) {}

  // Counts whole texts, not substrings. It is needed where the same words stand on several meters
  // and hasText could not tell one from six.
  long countText(const std::string& text) {
    const auto texts = ui_.texts();
    return std::count(texts.begin(), texts.end(), text);
  }

  // Shared with each view that make() creates, so it outlives a single show() and carries choices
  // from one view to the next. Initialised before any show() call, as make() passes it on.
  std::shared_ptr<FitnessViewState> state_ = std::make_shared<FitnessViewState>();

 protected:
  Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) override {
    // Gtk::manage leaves the deletion to the container that the widget is put into, so the
    // reference returned here must not be deleted by hand.
    return *Gtk::manage(new FitnessReportView(report, query, launcher_.launcher, state_));
  }
};

// The only row sits in section "other", which belongs to no trait. All six meters therefore stay
// unread and the tendon sentence reports 0 of 0, while the spotlight tile appears because it is
// looked up by rsid.
TEST(FitnessReportViewTest, NoTraitRowsReadsNotEnoughAndNothingRead) {
  ViewFixture f;
  // A spotlight rsid outside the trait sections still gets its tile.
  f.show(
      withSections(Json::array({Json{{"id", "other"},
                                     {"rows", Json::array({Json{{"rsid", "rs9939609"},
                                                                {"gene", "FTO"},
                                                                {"genotype", "AT"},
                                                                {"pep", "T"},
                                                                {"pepBenefit", "partial"}}})}}})));
  EXPECT_TRUE(f.hasText("YOUR TRAINING PROFILE"));
  EXPECT_TRUE(f.hasText("Not enough of these genes were in your data"));
  EXPECT_FALSE(f.anyTextContains("Fewest performance variants"));
  EXPECT_EQ(f.countText("not read"), 6);
  EXPECT_EQ(f.countText("0 full · 0 partial · 0 none"), 6);
  EXPECT_TRUE(f.hasText("Too few tendon and ligament genes were read from your data to compare."));
  EXPECT_TRUE(f.hasText(
      "0 of 0 tendon and ligament genes were read: 0 full, 0 partial, 0 without the variant."));
  EXPECT_TRUE(f.hasText("Practices that protect tendons and ligaments for everyone:"));
  EXPECT_EQ(f.ui_.findByName("fitness-trait"), nullptr);
  EXPECT_NE(f.ui_.findByName("fitness-spotlight-rs9939609"), nullptr);
  EXPECT_TRUE(f.hasText("FTO · rs9939609"));
  EXPECT_TRUE(f.hasText("Partial · AT"));
  EXPECT_TRUE(f.hasText("Strong evidence"));

  // A meter without a comparison is no button, says it was not read and does nothing when tapped.
  const auto tree = f.ui_.accessibleNodes();
  // Two checks belong together: the name must exist somewhere in the tree, and it must not exist
  // as a push button. The second alone would also pass if the meter were missing.
  EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const UiHarness::AccessibleNode& node) {
    return node.name == "Tendons & injury: not read";
  }));
  EXPECT_FALSE(UiHarness::hasAccessible(tree, "push button", "Tendons & injury: not read"));
  Gtk::Widget* meter = f.ui_.findByName("fitness-meter-Tendons & injury");
  ASSERT_NE(meter, nullptr);
  f.click(*meter);
  EXPECT_FALSE(f.state_->chosenTrait.has_value());
  EXPECT_EQ(f.ui_.findFirst<DistributionChart>(), nullptr);
}

// The tiles have to be read in the order of spotlightMatches() at wide, medium and narrow widths,
// so a change of layout may move them on the screen but not in the accessible tree.
TEST(FitnessReportViewTest, AScreenReaderReadsTheSpotlightTilesInTheirOrder) {
  for (const int width : {1100, 700, 400}) {
    ViewFixture f;
    const LegacyReport report = sample();
    f.show(report);
    ASSERT_TRUE(f.ui_.resize(width, 900));
    f.ui_.settle();
    std::vector<std::string> expected;
    for (const SpotlightMatch& match : spotlightMatches(report))
      expected.push_back(match.spotlight->gene + " \u00b7 " + match.spotlight->rsid);
    // With fewer than three tiles the comparison of orders would prove little, so the sample must
    // supply enough.
    ASSERT_GE(expected.size(), 3u);
    std::vector<std::string> read;
    for (const UiHarness::AccessibleNode& node : f.ui_.accessibleNodes()) {
      // Keeps only nodes named like a tile, in tree order. A tile that is missing, doubled or out
      // of place makes the two lists differ.
      if (std::find(expected.begin(), expected.end(), node.name) != expected.end())
        read.push_back(node.name);
    }
    EXPECT_EQ(read, expected) << width;
  }
}

// The sentence and the lead-in switch together between 39 and 40. The first case carries one T and
// one G, 2 of 4 copies, and ranks at 39; the second carries 0 + 1 copies and ranks at 40. The rank
// thus depends on which genes are compared, not on the bare count.
TEST(FitnessReportViewTest, TendonPercentileBelowFortyGivesTheFewerSentence) {
  struct Case {
    Json rows;
    const char* sentence;
    const char* leadIn;
  };
  const Case cases[] = {
      {Json::array({row("rs12722", "CT", "T", "partial"), row("rs2073711", "AG", "G", "partial")}),
       "You carry fewer of the protective tendon and ligament variants than most people (more "
       "than 39% of people).",
       "Practices that matter even more for you:"},
      {Json::array({row("rs1800012", "CC", "A", "none"), row("rs12722", "CT", "C", "partial")}),
       "You carry as many or more of the protective tendon and ligament variants than most "
       "people (more than 40% of people).",
       "Practices that protect tendons and ligaments for everyone:"},
  };
  for (const auto& c : cases) {
    ViewFixture f;
    f.show(withInjuryRows(c.rows));
    EXPECT_TRUE(f.hasText(c.sentence)) << c.sentence;
    EXPECT_TRUE(f.hasText(c.leadIn)) << c.leadIn;
    // Tendons is the only trait with a comparison in either case, so it is the strongest even with
    // the "fewer" sentence.
    EXPECT_TRUE(f.hasText("Strongest: Tendons & injury"));
    EXPECT_NE(f.ui_.findByName("fitness-spotlight-rs12722"), nullptr);
  }
}

TEST(FitnessReportViewTest, MeterWithAComparisonOpensItsDistributionByKeyboard) {
  ViewFixture f;
  f.show(withInjuryRows(
      Json::array({row("rs12722", "CT", "T", "partial"), row("rs2073711", "AG", "G", "partial")})));
  EXPECT_TRUE(f.hasText("more than 39% of people"));
  const auto tree = f.ui_.accessibleNodes();
  // The two numbers measure different things: 50 percent is the score of two partial benefits,
  // (0.5 + 0.5) / 2, while 39 is the share of people with fewer copies.
  EXPECT_TRUE(UiHarness::hasAccessible(
      tree, "push button", "Tendons & injury: 50 percent, more than 39 percent of people"));

  Gtk::Widget* meter = f.ui_.findByName("fitness-meter-Tendons & injury");
  ASSERT_NE(meter, nullptr);
  // Return goes to the focused widget, so focus has to be set first; this proves that the meter
  // works without a mouse.
  meter->grab_focus();
  f.ui_.pressKey(GDK_KEY_Return);
  f.settle();
  EXPECT_EQ(f.state_->chosenTrait, FitnessTrait::tendons);
  auto* chart = f.ui_.findFirst<DistributionChart>();
  ASSERT_NE(chart, nullptr);
  // Two genes with two copies each make the maximum of 4; CT with PEP T and AG with PEP G give one
  // copy each, so 2.
  EXPECT_EQ(chart->get_accessible()->get_name(),
            "Distribution of performance variants among people; yours: 2 of 4");
  EXPECT_TRUE(
      f.anyTextContains("How many PEP copies people carry across these 2 genes (0 to 4). "
                        "You: 2 (teal), more than 39% of people; a typical person carries "
                        "about "));
  f.screenshot("fitness_view_distribution.png");

  // Tapped again, the choice clears.
  ASSERT_TRUE(f.tap("fitness-meter-Tendons & injury"));
  EXPECT_FALSE(f.state_->chosenTrait.has_value());
  EXPECT_EQ(f.ui_.findFirst<DistributionChart>(), nullptr);
}

TEST(FitnessReportViewTest, SpotlightTilesFollowTheReport) {
  ViewFixture f;
  // Present only imputed, and not read: still a tile.
  f.show(withInjuryRows(
      Json::array({row("rs1800012*", "N/A", "T", ""), row("rs1", "AG", "G", "none")})));
  // The star of an imputed rsid is not part of the tile's name, so the lookup uses "rs1800012"
  // without it.
  EXPECT_NE(f.ui_.findByName("fitness-spotlight-rs1800012"), nullptr);
  EXPECT_TRUE(f.hasText("SPOTLIGHT GENES"));
  EXPECT_TRUE(f.hasText("COL1A1 · rs1800012"));
  EXPECT_TRUE(f.hasText("Not in your data"));
  EXPECT_EQ(f.ui_.findByName("fitness-spotlight-rs12722"), nullptr);

  // A second show() on the same fixture: with no spotlight rsid left in the report, the heading
  // must go along with the tiles.
  f.show(withInjuryRows(Json::array({row("rs1", "AG", "G", "none")})));
  EXPECT_EQ(f.ui_.findByName("fitness-spotlight"), nullptr);
  EXPECT_FALSE(f.hasText("SPOTLIGHT GENES"));
}

TEST(FitnessReportViewTest, TraitCardsOfTheSample) {
  ViewFixture f;
  f.show(sample());
  EXPECT_TRUE(f.anyTextContains("Strongest: "));
  EXPECT_TRUE(f.anyTextContains("Fewest performance variants: "));
  EXPECT_NE(f.ui_.findByName("fitness-spotlight"), nullptr);
  EXPECT_TRUE(f.hasText("By trait"));
  EXPECT_TRUE(f.anyTextContains("Tendons & injury ("));
  // Row texts are absent while the card is closed; the same text is expected once the card has
  // been opened below.
  EXPECT_FALSE(f.hasText("rs12722 · 3' UTR C/T"));
  f.screenshot("fitness_view.png");

  // Opened, the card lists its rows: pips, genotype, PEP, share and categories.
  Gtk::Widget* head = nullptr;
  // The card's title ends in its row count, which depends on the sample. The title is found by its
  // beginning and then used whole to build the name of the clickable head.
  for (const auto& text : f.ui_.texts()) {
    if (text.rfind("Tendons & injury (", 0) == 0)
      head = f.ui_.findByName("folding-card-head-" + text);
  }
  ASSERT_NE(head, nullptr);
  ASSERT_TRUE(f.click(*head));
  EXPECT_TRUE(f.state_->openTraits.contains(FitnessTrait::tendons));
  EXPECT_TRUE(f.hasText("What it could mean for your training"));
  EXPECT_TRUE(f.hasText("rs12722 · 3' UTR C/T"));
  EXPECT_TRUE(f.hasText("Your genotype: CT · PEP: each copy of C helps"));
  EXPECT_TRUE(f.hasText("51% of people share your genotype"));
  EXPECT_TRUE(f.hasText("https://www.ncbi.nlm.nih.gov/snp/rs12722"));
  // The study text waits behind its button, without its address.
  EXPECT_FALSE(f.anyTextContains("Studies in South African and Australian athletes"));
  auto* more = f.ui_.findByText("More from the studies", test::Role::button);
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(f.click(*more));
  EXPECT_TRUE(f.anyTextContains("Studies in South African and Australian athletes"));
  // The button brings back the study text but not the link inside it; the address of the record is
  // shown separately on the card.
  EXPECT_FALSE(f.anyTextContains("Record: https://"));
  f.screenshot("fitness_view_tendons.png");
}

TEST(FitnessReportViewTest, SearchShowsOnlyTheMatchingTraitOpen) {
  ViewFixture f;
  Json injury = Json::array({row("rs12722", "CT", "C", "partial"), row("rs699947", "AC", "C", "")});
  // An empty benefit makes rs699947 count as not read although its genotype is AC. The filter
  // checks further down depend on that.
  injury[0]["gene"] = "COL5A1";
  Json metabolism = Json::array({row("rs9939609", "AT", "T", "partial")});
  metabolism[0]["gene"] = "FTO";
  const LegacyReport report =
      withSections(Json::array({Json{{"id", "injury"}, {"rows", injury}},
                                Json{{"id", "metabolism"}, {"rows", metabolism}}}));
  f.show(report);
  EXPECT_TRUE(f.hasText("Tendons & injury (2)"));
  EXPECT_TRUE(f.hasText("Metabolism & body composition (1)"));

  // The gene is stored in capitals and searched in small letters, so the match must ignore case.
  f.show(report, "col5a1");
  EXPECT_TRUE(f.hasText("Tendons & injury (2)"));  // counts every row of the trait
  EXPECT_FALSE(f.hasText("Metabolism & body composition (1)"));
  EXPECT_TRUE(f.hasText("What studies found"));
  // The search shows the card open without recording it as the user's choice, so clearing the
  // search does not leave cards open through the state.
  EXPECT_TRUE(f.state_->openTraits.empty());
  // The profile ignores the search.
  EXPECT_EQ(f.countText("not read"), 4);

  // With the filter on and the only matching row not read: the box, then "None of these…".
  f.show(report, "rs699947");
  EXPECT_TRUE(f.hasText("Tendons & injury (2)"));
  EXPECT_TRUE(f.hasText("None of these were in your data."));
  // The filter is on by default; tapping the chip turns it off in the shared state, and the hidden
  // row then appears with its genotype.
  ASSERT_TRUE(f.tap("fitness-hide-chip"));
  EXPECT_FALSE(f.state_->hideNotInData);
  EXPECT_FALSE(f.hasText("None of these were in your data."));
  EXPECT_TRUE(f.hasText("Your genotype: AC · PEP: each copy of C helps"));
}

TEST(FitnessReportViewTest, RowPipsSharesAndImputedMark) {
  ViewFixture f;
  // Preset before show() so that the card is built open. The filter is turned off as well, since
  // the row with genotype "N/A" would otherwise be hidden.
  f.state_->openTraits.insert(FitnessTrait::endurance);
  f.state_->hideNotInData = false;
  Json rows = Json::array({row("rs10*", "AG", "AG", "full"), row("rs11", "N/A", "G", ""),
                           row("rs12", "GG", "GG", "full"), row("rs13", "AG", "G", "partial")});
  // Deliberately contradicts the genotype "N/A": the pips must still say "Not genotyped" and not 2
  // copies.
  rows[1]["pepCopies"] = 2;
  rows[2]["pepCopies"] = 2;
  rows[2]["genotypeFrequencyPct"] = 9.5;
  rows[3]["genotypeFrequencyPct"] = 23.4;
  // "N/A" counts as no variant, so the row's title is expected to be just "rs13".
  rows[3]["variant"] = "N/A";
  rows[3]["pepCopies"] = 1;
  // Two pieces with two outcomes: "Sleep" keeps its own name, while "VO2 max" appears as
  // "Endurance".
  rows[3]["category"] = "Sleep, VO2 max";
  f.show(withSections(Json::array({Json{{"id", "vo2"}, {"rows", rows}}})));
  EXPECT_TRUE(f.hasText("Endurance & VO2 (4)"));
  EXPECT_TRUE(f.hasText("Your genotype: AG · PEP: benefit in AG heterozygotes · imputed"));
  EXPECT_TRUE(f.hasText("Your genotype: not in your data · PEP: each copy of G helps"));
  EXPECT_TRUE(f.hasText("Your genotype: GG · PEP: both copies (GG) needed"));
  // Shares below ten keep one decimal and larger ones are rounded to whole percent, so 9.5 stays
  // and 23.4 becomes 23.
  EXPECT_TRUE(f.hasText("9.5% of people share your genotype"));
  EXPECT_TRUE(f.hasText("23% of people share your genotype"));
  EXPECT_TRUE(f.hasText("rs13"));
  // Pips for three rows; the heterozygote PEP has none, the unread row empty ones.
  std::vector<std::string> pips;
  // An empty query walks all widgets and the cast picks out the pips, so the comparison checks
  // both their number and their order. Four rows give three entries, as rs10 with its heterozygote
  // PEP contributes none.
  for (Gtk::Widget* widget : f.ui_.findAll({})) {
    if (auto* pip = dynamic_cast<AllelePips*>(widget))
      pips.push_back(pip->text());
  }
  EXPECT_EQ(pips, (std::vector<std::string>{"Not genotyped", "2 of 2 copies of the PEP allele GG",
                                            "1 of 2 copies of the PEP allele G"}));
  EXPECT_TRUE(f.hasText("Sleep"));
  EXPECT_TRUE(f.hasText("Endurance"));
}

TEST(FitnessReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
