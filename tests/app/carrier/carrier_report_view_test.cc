/*
 * Shows the carrier report view in a test window, from a JSON sample or from small reports built
 * by conditions(), and checks its texts, cards and tabs. The fixture's make() builds the view from
 * a report, a query, links_ and state_; a test calls show() and then taps or reads through ui_.
 * Because state_ belongs to the fixture and not to a view, a test can preset it, read what a tap
 * wrote to it, and check that choices last through another show(). Presets in state_ and links_
 * are made before show().
 */
#include "app/legacy_reports/panels/carrier_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/togglebutton.h>

#include "app/legacy_reports/widgets/allele_pips.h"
#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"
#include "ui/segmented_button.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

LegacyReport sample() {
  return LegacyReport::fromJson(test::sampleJson("carrier_sample.json"));
}

// A carrier report of {topic, zygosity} rows in a "carrier" section.
LegacyReport conditions(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Starting from an explicit array keeps "rows" a JSON array when no rows are passed, as in
  // conditions({}).
  Json list = Json::array();
  for (const auto& [topic, zygosity] : rows)
    list.push_back({{"rsid", "rs1"},
                    {"gene", "G"},
                    {"genotype", "AG"},
                    {"zygosity", zygosity},
                    {"topic", topic},
                    {"lowRiskAllele", "A"}});
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"panel", "carrier"},
       {"sections", Json::array({Json{{"id", "carrier"}, {"rows", list}}})}});
}

class ViewFixture : public test::PanelViewHost {
 public:
  explicit ViewFixture(int width = 1100, int height = 900) : PanelViewHost(width, height) {}

  // Counts the cards present in the widget tree, so filtered conditions don't count: the sample
  // gives 6 with the untested ones hidden and 8 with them shown.
  int cards() { return static_cast<int>(ui_.findAll({.name = "carrier-condition"}).size()); }

  // The first field stays empty by default. A test that needs the panel action sets onOpenPgxPanel
  // before show(), since make() hands links_ over when it builds the view.
  CarrierViewLinks links_{{}, "https://www.orvanta.example/pgx.php"};
  // Held by both the test and the view, so the test sees what a tap changed.
  std::shared_ptr<CarrierViewState> state_ = std::make_shared<CarrierViewState>();

 protected:
  // Gtk::manage leaves deletion to the container the view is added to, so the returned reference
  // must not be deleted by its user.
  Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) override {
    return *Gtk::manage(new CarrierReportView(report, query, launcher_.launcher, links_, state_));
  }
};

TEST(CarrierReportViewTest, SummaryOfTheSample) {
  ViewFixture f;
  f.show(sample());
  // One condition with two copies, one with two variants and one with a carrier variant make 3;
  // with 3 not detected and 2 untested the sample has 8.
  EXPECT_TRUE(f.hasText("Variant detected for 3 conditions"));
  EXPECT_NE(f.ui_.findByName("carrier-confirm"), nullptr);
  EXPECT_TRUE(f.hasText("Hide conditions your chip didn't test (2)"));
  // The untested conditions are hidden at first; six cards stay.
  EXPECT_EQ(f.cards(), 6);
  EXPECT_FALSE(f.hasText("Phenylketonuria"));
  EXPECT_TRUE(f.hasText("CFTR · 2 of 2 variants read"));
  EXPECT_TRUE(f.hasText("Two variants detected"));
  f.screenshot("carrier_view_status.png");

  // With a single positive condition the headline names it instead of counting; the favorable_hom
  // row adds nothing.
  ViewFixture g;
  g.show(conditions({{"Cystic fibrosis", "het"}, {"Tay-Sachs", "favorable_hom"}}));
  EXPECT_TRUE(g.hasText("Variant detected for Cystic fibrosis"));
  // A report without rows still gets its headline, chip and section title, with zero counts and no
  // cards.
  ViewFixture none;
  none.show(conditions({}));
  EXPECT_TRUE(none.hasText("No carrier variants detected in the 0 conditions your chip tested"));
  EXPECT_TRUE(none.hasText("Hide conditions your chip didn't test (0)"));
  EXPECT_TRUE(none.hasText("Conditions"));
  EXPECT_EQ(none.cards(), 0);
}

TEST(CarrierReportViewTest, UntestedFilterAndSearch) {
  ViewFixture f;
  f.show(sample(), "phenylketonuria");
  // A search lists the matching untested condition even while the chip is on.
  EXPECT_EQ(f.cards(), 1);
  // The search only overrides the filter: the flag and the chip keep their setting for when the
  // search ends.
  EXPECT_TRUE(f.state_->hideUntested);
  // The cast gives null for a missing widget as well as for one of another type, so the assertion
  // below covers both.
  auto* chip = dynamic_cast<Gtk::ToggleButton*>(f.ui_.findByName("carrier-untested-chip"));
  ASSERT_NE(chip, nullptr);
  EXPECT_TRUE(chip->get_active());
  EXPECT_TRUE(f.hasText("Not tested by your chip"));
  EXPECT_TRUE(f.hasText("PAH · 0 of 1 variant read"));
  EXPECT_TRUE(f.hasText("not tested by your chip"));  // open during the search

  f.show(sample());
  ASSERT_TRUE(f.tap("carrier-untested-chip"));
  EXPECT_FALSE(f.state_->hideUntested);
  // The 6 cards shown at first plus the 2 untested ones.
  EXPECT_EQ(f.cards(), 8);
}

TEST(CarrierReportViewTest, HemizygousRowIsNotTestedWithEmptyPips) {
  ViewFixture f;
  // Set before show(), so the view is built with the untested cards listed and this one already
  // open.
  f.state_->hideUntested = false;
  f.state_->expanded.insert("G6PD deficiency");
  f.show(sample());
  EXPECT_TRUE(f.hasText("not tested by your chip"));
  // One matching widget in the whole tree is enough, hence the running "or".
  bool notGenotyped = false;
  for (Gtk::Widget* w : f.ui_.findAll({}))
    if (auto* pips = dynamic_cast<AllelePips*>(w))
      notGenotyped = notGenotyped || pips->text() == "Not genotyped";
  EXPECT_TRUE(notGenotyped);
  EXPECT_FALSE(f.anyTextContains("your genotype C"));
}

TEST(CarrierReportViewTest, PartnerChipsSetTheChancesAndSurviveARebuild) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.tap("folding-card-head-Alpha-1 antitrypsin deficiency"));
  // Default partner "Also a carrier" with a carrier condition.
  EXPECT_TRUE(f.hasText("If you have children"));
  ASSERT_NE(f.ui_.findByName("carrier-chances"), nullptr);
  // Picks the chance lines by their form, "name: number%", from all the labels in the tree. Every
  // open card contributes, so just one card with chances may be open when this is called.
  const auto chances = [&] {
    std::vector<std::string> out;
    for (Gtk::Widget* w : f.ui_.findAll({})) {
      auto* label = dynamic_cast<Gtk::Label*>(w);
      const std::string text = label ? label->get_text().raw() : "";
      if (text.find(": ") != std::string::npos && text.ends_with('%'))
        out.push_back(text);
    }
    return out;
  };
  // Two carriers each pass the variant on half the time: 0.5 × 0.5 = 25% get it twice, 25% get
  // none, and the remaining 50% get one.
  EXPECT_EQ(chances(), (std::vector<std::string>{"Has the condition: 25%",
                                                 "Carrier, like a parent: 50%", "Neither: 25%"}));
  // Closes the first card, as its chance lines would otherwise be collected along with those of
  // the next.
  ASSERT_TRUE(f.tap("folding-card-head-Alpha-1 antitrypsin deficiency"));
  ASSERT_TRUE(f.tap("folding-card-head-Hereditary hemochromatosis"));
  EXPECT_TRUE(f.anyTextContains("Two different variants were detected."));
  ASSERT_TRUE(f.tapText("Not a carrier"));
  // The choice is stored under the condition's topic, which is how a later view finds it again.
  EXPECT_EQ(f.state_->partners.at("Hereditary hemochromatosis"), 0);
  // A parent with two variants passes one on every time and this partner passes none, so each
  // child gets exactly one.
  EXPECT_EQ(chances(), (std::vector<std::string>{"Has the condition: 0%",
                                                 "Carrier, like a parent: 100%", "Neither: 0%"}));
  // A new search keeps the choice and the open card.
  f.show(sample(), "HFE");
  f.show(sample());
  EXPECT_TRUE(f.state_->expanded.contains("Hereditary hemochromatosis"));
  EXPECT_EQ(chances(), (std::vector<std::string>{"Has the condition: 0%",
                                                 "Carrier, like a parent: 100%", "Neither: 0%"}));
  f.screenshot("carrier_view_partner.png");
}

TEST(CarrierReportViewTest, DrugTabCountsTheWholeReport) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.chooseTab("Drug response"));
  EXPECT_EQ(f.state_->tab, 1);
  EXPECT_TRUE(f.hasText("You may respond differently to 2 medicines or drug groups"));
  EXPECT_TRUE(f.hasText("TPMT"));  // "TPMP" and "TPMT" once
  EXPECT_TRUE(f.hasText("Other traits"));
  EXPECT_TRUE(f.hasText("About the PGx panel"));
  EXPECT_TRUE(f.hasText("Clopidogrel"));
  f.screenshot("carrier_view_drugs.png");

  // The tab is not chosen again: state_->tab is still 1. The headline keeps counting the whole
  // report while the list shrinks to the match, and a section without matches loses its title.
  f.show(sample(), "warfarin");
  EXPECT_TRUE(f.hasText("You may respond differently to 2 medicines or drug groups"));
  EXPECT_TRUE(f.hasText("Warfarin"));
  EXPECT_FALSE(f.hasText("Clopidogrel"));
  EXPECT_TRUE(f.hasText("Medicines"));
  EXPECT_FALSE(f.hasText("Other traits"));
}

TEST(CarrierReportViewTest, TabLabelsFollowTheWidth) {
  for (const auto& [width, labels] : std::vector<std::pair<int, std::vector<std::string>>>{
           {440, {"Carrier", "Drugs"}}, {700, {"Carrier status", "Drug response"}}}) {
    ViewFixture f(width, 900);
    f.show(sample());
    EXPECT_EQ(f.tabLabels(), labels) << width;
    auto* tabs = f.ui_.findFirst<ui::SegmentedButton>();
    ASSERT_NE(tabs, nullptr);
    // Both sides are yes/no values: the tabs must be offered at least 480 in the 700 window and
    // less in the 440 one. This ties the label choice to the offered width.
    EXPECT_EQ(tabs->get_parent()->get_allocated_width() >= 480, width == 700) << width;
  }
}

TEST(CarrierReportViewTest, PgxPanelActionAndKeyboardAndTree) {
  ViewFixture f;
  int opened = 0;
  f.links_.onOpenPgxPanel = [&] { ++opened; };
  f.show(sample());
  // The drug tab by keyboard: focus the second segment and press space.
  auto* tabs = f.ui_.findFirst<ui::SegmentedButton>();
  ASSERT_NE(tabs, nullptr);
  // Index 1 is the second segment; at() throws if there are fewer.
  tabs->get_children().at(1)->grab_focus();
  f.ui_.pressKey(GDK_KEY_space);
  f.settle();
  EXPECT_EQ(f.state_->tab, 1);
  // Shown here with onOpenPgxPanel set; the drug tab test above leaves it empty and finds "About
  // the PGx panel".
  EXPECT_TRUE(
      f.hasText("You have the full pharmacogenomic panel, with star alleles and "
                "drug-by-drug guidance."));
  ASSERT_TRUE(f.tapText("Open your PGx panel"));
  EXPECT_EQ(opened, 1);

  // The tree below is a snapshot, so the carrier tab has to be back before it is taken.
  ASSERT_TRUE(f.chooseTab("Carrier status"));
  const auto tree = f.ui_.accessibleNodes();
  const auto has = [&](const std::string& role, const std::string& name) {
    return UiHarness::hasAccessible(tree, role, name);
  };
  EXPECT_TRUE(has("toggle button", "Hide conditions your chip didn't test (2)"));
  EXPECT_TRUE(has("push button", "Gilbert syndrome, closed"));
  // The whole status chart is read out as one name, whose counts add up to the 8 conditions: 1 + 1
  // + 1 + 3 + 2.
  EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const UiHarness::AccessibleNode& node) {
    return node.name ==
           "Two copies detected 1, Two variants detected 1, Carrier variant detected 1, Not "
           "detected 3, Not tested by your chip 2";
  }));
}

TEST(CarrierReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
