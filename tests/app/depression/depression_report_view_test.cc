/*
 * Drives the depression view through a real widget tree: a test shows a report, taps or types,
 * lets the interface settle, then reads texts, widgets and the view state. Reports come from
 * sample files or from small JSON rows built in place, with or without a side-effect companion.
 * The fixture hands one state object to the views it makes, so filters, open cards and the chosen
 * drug outlive a rebuild. Widgets may be replaced when the view changes, so several tests look
 * them up again after an action.
 */
#include "app/legacy_reports/panels/depression_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/legacy_reports/panels/treatment_map.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"
#include "tests/support/ui_harness.h"
#include "ui/modal_layer.h"
#include "ui/png_export.h"
#include "ui/segmented_button.h"
#include "ui/shell.h"

namespace ov {
namespace {

using json::Json;
using test::Role;
using test::sampleJson;
using test::UiHarness;

// The companion is joined under the key "side_effects", and its presence is what brings up the
// side-effect tab. Without it the report stands alone.
LegacyReport sample(bool withSideEffects = true) {
  const auto report = LegacyReport::fromJson(sampleJson("depression_sample.json"));
  if (!withSideEffects)
    return report;
  return report.withCompanions({{"side_effects", LegacyReport::fromJson(sampleJson(
                                                     "depression_side_effects_sample.json"))}});
}

// Wraps bare rows in the smallest report document, with one section. Leaving out the second
// argument gives a report with no companion, whereas an empty array gives a companion with no
// rows.
LegacyReport reportOf(const Json& rows, const std::optional<Json>& sideEffectRows = {}) {
  const auto doc = [](const Json& r) {
    return Json{{"schema", LegacyReport::kSchema},
                {"panel", "depression"},
                {"sections", Json::array({Json{{"id", "s"}, {"title", "S"}, {"rows", r}}})}};
  };
  const auto report = LegacyReport::fromJson(doc(rows));
  if (!sideEffectRows)
    return report;
  return report.withCompanions({{"side_effects", LegacyReport::fromJson(doc(*sideEffectRows))}});
}

// The depression view in a report view host; the view state carries over between shows.
class ViewFixture : public test::PanelViewHost {
 public:
  explicit ViewFixture(int width = 1100, int height = 900) : PanelViewHost(width, height) {}

  bool tapName(const std::string& name) { return tap(name); }

  // Handed to each view that make() builds. A test may also set fields here before show() to start
  // from a given state, as the hemizygous case does.
  std::shared_ptr<DepressionViewState> state_ = std::make_shared<DepressionViewState>();

 protected:
  // Gtk::manage leaves deletion to the container the widget is added to, so the fixture must not
  // delete it.
  Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) override {
    return *Gtk::manage(new DepressionReportView(report, query, launcher_.launcher, state_));
  }
};

TEST(DepressionReportViewTest, TabsFollowTheCompanionAndTheWidth) {
  {
    ViewFixture f;
    f.show(sample(false));
    EXPECT_EQ(f.tabLabels(), (std::vector<std::string>{"Treatment response", "By medication"}));
  }
  ViewFixture f(440, 900);
  f.show(sample());
  EXPECT_EQ(f.tabLabels(), (std::vector<std::string>{"Response", "Side effects", "By drug"}));
  // Only the window is resized and show() is not called again, so the longer labels prove that the
  // view follows its width by itself.
  f.ui_.resize(1000, 900);
  f.settle();
  EXPECT_EQ(f.tabLabels(),
            (std::vector<std::string>{"Treatment response", "Side-effect risk", "By medication"}));
}

TEST(DepressionReportViewTest, GlanceNamesThreeClassesAndCountsTheRest) {
  // Four classes with one favorable_hom row each are equally strong, so they are named in row
  // order. Three names fit the sentence and 4 - 3 leaves "1 more".
  Json rows = Json::array();
  for (const char* klass : {"SSRI", "SNRI", "TCA", "NDRI"})
    rows.push_back({{"gene", "G"},
                    {"rsid", "rs1"},
                    {"zygosity", "favorable_hom"},
                    {"class", klass},
                    {"treatment", "x"}});
  ViewFixture f;
  f.show(reportOf(rows));
  EXPECT_TRUE(f.hasText("4 published findings across 4 kinds of treatment."));
  EXPECT_TRUE(
      f.hasText("Your genotypes lean toward a better response to SSRIs, SNRIs, "
                "Tricyclics (TCAs) and 1 more."));
  EXPECT_FALSE(f.ui_.findByText("Study population"));  // no population named
}

TEST(DepressionReportViewTest, ClassCardsOpenAndShowTheFindingLine) {
  ViewFixture f;
  f.show(sample());
  EXPECT_TRUE(f.hasText("16 published findings across 12 kinds of treatment."));
  // A closed card shows none of its findings. Checking this first makes the same text after the
  // tap proof that the tap opened it.
  EXPECT_FALSE(f.hasText("HTR2A "));
  ASSERT_TRUE(f.tapName("folding-card-head-SSRIs"));
  EXPECT_TRUE(f.hasText("HTR2A "));
  EXPECT_TRUE(f.hasText("rs1954787 · imputed"));
  EXPECT_TRUE(f.hasText("Better response · citalopram"));
  EXPECT_TRUE(f.hasText("Studied in: European"));
  EXPECT_TRUE(f.hasText("Dose finding"));
  EXPECT_NE(f.ui_.findFirst<FindingRow>(), nullptr);
  // The card stays open across a rebuild by the screen; a tap closes it.
  f.rebuild();
  EXPECT_TRUE(f.hasText("HTR2A "));
  ASSERT_TRUE(f.tapName("folding-card-head-SSRIs"));
  EXPECT_FALSE(f.hasText("HTR2A "));
  f.screenshot("depression_view_response.png");
}

TEST(DepressionReportViewTest, SearchSummaryAndFilters) {
  ViewFixture f;
  f.show(sample(), "nothing-like-this");
  EXPECT_TRUE(f.hasText("No studies match \"nothing-like-this\" with the current filters."));
  // The switch starts on, so this tap turns it off. The message then drops its mention of filters,
  // because none is left that could be hiding a match.
  ASSERT_TRUE(f.tapText("Hide results we couldn't read from your DNA"));
  EXPECT_FALSE(f.state_->hideUnreadable);
  EXPECT_TRUE(f.hasText("No studies match \"nothing-like-this\"."));
  // The state still has the unreadable results switched on from the tap above, so the 6 studies
  // are counted without that filter.
  f.show(sample(), "citalopram");
  EXPECT_TRUE(f.hasText("6 studies match \"citalopram\" in 2 classes."));
}

TEST(DepressionReportViewTest, PopulationOnlyInTheCompanionIsOffered) {
  ViewFixture f;
  f.show(sample());
  // The choice is built from both reports: this population is offered although no response row
  // names it.
  ASSERT_NE(f.ui_.findByText("Han Chinese"), nullptr);
  ASSERT_TRUE(f.tapText("Han Chinese"));
  EXPECT_EQ(f.state_->population, "Han Chinese");
  // Only the studies that are not population-specific stay in the response tab.
  EXPECT_TRUE(f.hasText("9 published findings across 8 kinds of treatment."));
  // The choices act like radio buttons, not switches. Going back to no population takes a tap on
  // "All studies", which stores nullopt.
  ASSERT_TRUE(f.tapText("Han Chinese"));  // choosing it again keeps it
  EXPECT_EQ(f.state_->population, "Han Chinese");
  ASSERT_TRUE(f.tapText("All studies"));
  EXPECT_EQ(f.state_->population, std::nullopt);
}

TEST(DepressionReportViewTest, SideEffectTabSummarisesAndOpens) {
  ViewFixture f;
  f.show(sample());
  // The summary and the cards below belong to this tab, which exists here because sample() joins
  // the companion by default.
  ASSERT_TRUE(f.chooseTab("Side-effect risk"));
  EXPECT_TRUE(f.hasText("9 published findings on 7 side effects."));
  EXPECT_TRUE(
      f.hasText("Grouped by side effect. Each study links a gene variant to a side "
                "effect of specific drugs. Tap one to see the studies and drugs."));
  ASSERT_TRUE(f.tapName("folding-card-head-Nausea"));
  EXPECT_TRUE(f.hasText("Carrier (1 copy)"));
  f.screenshot("depression_view_side_effects.png");
}

TEST(DepressionReportViewTest, MedicationsMapDetailAndStudies) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.chooseTab("By medication"));
  auto* map = f.ui_.findFirst<TreatmentMap>();
  ASSERT_NE(map, nullptr);
  // A copy, so it can still be read after the tap without going back to the map widget, which a
  // rebuild may have replaced.
  const auto layout = map->layout();
  ASSERT_FALSE(layout.items().empty());
  // The layout gives the dot's centre in the map's own coordinates, so the click lands on the
  // first item at whatever size the chart was given.
  const MapPoint dot = layout.position(layout.items().front());
  ASSERT_TRUE(f.ui_.clickAt(*map, dot.x, dot.y));
  f.settle();
  EXPECT_EQ(f.state_->selectedDrug, layout.items().front().name);
  ASSERT_NE(f.ui_.findByName("drug-detail"), nullptr);
  f.screenshot("depression_view_medications.png");

  ASSERT_TRUE(f.tapName("drug-detail-studies"));
  // The sheet is waited for by name, since it need not be there as soon as the tap returns;
  // checking its text at once could fail for timing alone.
  f.ui_.pumpUntil([&] { return f.ui_.findByName("drug-studies-sheet") != nullptr; });
  EXPECT_NE(f.ui_.findByText("Response studies"), nullptr);
  f.screenshot("depression_view_studies_sheet.png");
  // Escape closes the sheet first, so that the next click reaches the chart and not the layer
  // above it.
  f.ui_.pressKey(GDK_KEY_Escape);
  f.settle();

  // A tap on empty chart clears the selection.
  ASSERT_TRUE(f.ui_.clickAt(*f.ui_.findFirst<TreatmentMap>(), 2, 2));
  f.settle();
  // Both sides are checked: the stored choice is empty again and the detail card that depended on
  // it is gone.
  EXPECT_EQ(f.state_->selectedDrug, std::nullopt);
  EXPECT_EQ(f.ui_.findByName("drug-detail"), nullptr);
}

TEST(DepressionReportViewTest, TheMapsAxisTitleFitsBesideItsNumbersAtEveryWidth) {
  for (const int width : {500, 700, 1100}) {
    SCOPED_TRACE(width);
    ViewFixture f(width, 900);
    f.show(sample());
    // The tab's label depends on the width. The 600 here merely separates the tested 500 from 700,
    // so it does not pin the exact width at which the view changes over.
    ASSERT_TRUE(f.chooseTab(width < 600 ? "By drug" : "By medication"));
    auto* map = f.ui_.findFirst<TreatmentMap>();
    ASSERT_NE(map, nullptr);
    const auto title = map->axisTitle();
    EXPECT_GE(title.area.left, 0);
    EXPECT_GE(title.area.top, 0);
    EXPECT_LE(title.area.bottom(), map->get_allocated_height());
    // The title is drawn left of the numbers, so its right edge may touch their left edge but not
    // pass it.
    EXPECT_LE(title.area.right(), title.numbersLeft) << "over the axis' numbers";
    f.screenshot("depression_map_" + std::to_string(width) + ".png");
  }
}

// Narrow or wide, the corner captions overlap neither each other nor the middle row of dots, and
// the response axis' title lies inside the chart.
TEST(DepressionReportViewTest, TheMapsCaptionsStayApartAtEveryWidth) {
  for (const int width : {360, 420, 500, 700, 1100}) {
    SCOPED_TRACE(width);
    ViewFixture f(width, 900);
    f.show(sample());
    // Widths 360, 420 and 500 show the short label, 700 and 1100 the long one; choosing the wrong
    // one would stop the test before the map is reached.
    ASSERT_TRUE(f.chooseTab(width < 600 ? "By drug" : "By medication"));
    auto* map = f.ui_.findFirst<TreatmentMap>();
    ASSERT_NE(map, nullptr);
    const auto captions = map->captions();
    ASSERT_EQ(captions.corners.size(), 4u);
    // Starting j at i + 1 compares the six different pairs once and never a caption with itself.
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = i + 1; j < 4; ++j)
        EXPECT_FALSE(captions.corners[i].overlaps(captions.corners[j])) << i << " and " << j;
    }
    const TreatmentMapGeometry geometry = map->layout().geometry();
    // The vertical middle of the plot, where dots with a neutral response lie.
    const double middle = geometry.plot.top + geometry.plot.height / 2;
    // The radius of the largest possible dot, so the gap checked below holds for whatever studies
    // a report contains. With a middle of 200 and a radius of 20, the upper captions must end by
    // 180 and the lower ones start at 220 or later.
    const double biggest = geometry.minRadius + geometry.radiusSpan;
    EXPECT_LE(std::max(captions.corners[0].bottom(), captions.corners[1].bottom()),
              middle - biggest);
    EXPECT_GE(std::min(captions.corners[2].top, captions.corners[3].top), middle + biggest);
    // The positions above come from the geometry, so they describe the drawn chart only while the
    // widget really gets that height.
    EXPECT_EQ(map->get_allocated_height(), static_cast<int>(geometry.height));
    EXPECT_GE(captions.responseTitle.left, 0);
    EXPECT_LE(captions.responseTitle.right(), map->get_allocated_width());
    f.screenshot("depression_map_captions_" + std::to_string(width) + ".png");
  }
}

// Wrapped at any width, each line of the vertical axis title has words on it: the arrow never
// stands alone.
TEST(DepressionReportViewTest, TheMapsAxisTitleWrapsBetweenWords) {
  ViewFixture f(500, 900);
  f.show(sample());
  ASSERT_TRUE(f.chooseTab("By drug"));
  // Records that at least one width wrapped the title. Without it the loop would also pass if the
  // title stayed on one line throughout, and the rule about line breaks would go untested.
  bool wrapped = false;
  // Small steps of 12 try 21 widths, since a bad break may appear at just a few of them.
  for (int width = 480; width <= 720; width += 12) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(f.ui_.resize(width, 900));
    // Looked up anew in each round, because the resize may have rebuilt the view and left an
    // earlier pointer dangling.
    auto* map = f.ui_.findFirst<TreatmentMap>();
    ASSERT_NE(map, nullptr);
    const auto lines = map->axisTitle().lines;
    ASSERT_FALSE(lines.empty());
    wrapped = wrapped || lines.size() > 1;
    // One letter is enough to count as words; the arrow has none. The byte is taken as unsigned
    // char because std::isalpha is undefined for the negative values that non-ASCII bytes have
    // where char is signed.
    for (const std::string& line : lines)
      EXPECT_TRUE(std::any_of(line.begin(), line.end(),
                              [](unsigned char c) { return std::isalpha(c) != 0; }))
          << "\"" << line << "\"";
  }
  EXPECT_TRUE(wrapped);
}

TEST(DepressionReportViewTest, KeyboardSelectsOnTheMapAndTheTreeNamesEverything) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.chooseTab("By medication"));
  auto* map = f.ui_.findFirst<TreatmentMap>();
  ASSERT_NE(map, nullptr);
  map->grab_focus();
  // With nothing selected yet, the first press of Right picks the first item instead of moving on
  // to the second.
  f.ui_.pressKey(GDK_KEY_Right);
  f.settle();
  const auto first = f.ui_.findFirst<TreatmentMap>()->layout().items().front().name;
  EXPECT_EQ(f.state_->selectedDrug, first);
  ASSERT_NE(f.ui_.findByName("drug-detail"), nullptr);

  // Read while a drug is selected, so the nodes of its detail card are in the list as well.
  const auto tree = f.ui_.accessibleNodes();
  const auto has = [&](const std::string& role, const std::string& prefix) {
    return std::any_of(tree.begin(), tree.end(), [&](const auto& node) {
      // rfind from position 0 tests for a prefix. The names go on with details that depend on the
      // sample, which the test leaves open.
      return node.role == role && node.name.rfind(prefix, 0) == 0;
    });
  };
  EXPECT_TRUE(has("chart", "Treatment map: "));
  EXPECT_TRUE(has("push button", "Citalopram: "));
  EXPECT_TRUE(has("push button", "Close"));
  EXPECT_TRUE(has("toggle button", "Hide results we couldn't read from your DNA"));
}

TEST(DepressionReportViewTest, NothingOnTheMapShowsTheExplanation) {
  Json rows = Json::array({Json{{"gene", "G"},
                                {"zygosity", "favorable_hom"},
                                {"class", "SSRI"},
                                {"treatment", "sertraline"}}});
  ViewFixture f;
  // The companion is present but empty, so sertraline has a response score and no side-effect
  // score, and a dot on the map needs both.
  f.show(reportOf(rows, Json::array()));
  ASSERT_TRUE(f.chooseTab("By medication"));
  EXPECT_TRUE(
      f.hasText("No medication has both response and side-effect studies that could be "
                "read from your data."));
  EXPECT_EQ(f.ui_.findFirst<TreatmentMap>(), nullptr);
  // A hemizygous row: no data, though its pips show a copy.
  Json hemi = Json::array({Json{{"gene", "H"},
                                {"rsid", "rs9"},
                                {"zygosity", "favorable_hemi"},
                                {"genotype", "N/A"},
                                {"class", "SSRI"},
                                {"treatment", "x"}}});
  ViewFixture g;
  // Set before show(): the row is unreadable and would be hidden by default.
  g.state_->hideUnreadable = false;
  // Open cards are remembered by class key, "SSRI", and not by the label "SSRIs" that appears in
  // the card's widget name.
  g.state_->openClasses.insert("SSRI");
  g.show(reportOf(hemi));
  EXPECT_TRUE(g.hasText("No data · x"));
  EXPECT_TRUE(g.hasText("Your genotype: not read"));
  auto* pips = g.ui_.findFirst<AllelePips>();
  ASSERT_NE(pips, nullptr);
  // The pips count allele copies by zygosity, which gives 1 for favorable_hemi, while the response
  // line above reads the same row as no data.
  EXPECT_EQ(pips->text(), "1 of 2 copies of the response allele");
}

// The medication tab, built at a wide width, narrows with its window: its bars' legend asked for
// the name column the wide build gave it.
TEST(DepressionReportViewTest, LayoutOfTheMedicationTab) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.chooseTab("By medication"));
  f.ui_.auditLayout();
}

// No tab is chosen, so this audits the response tab, which a new view opens on.
TEST(DepressionReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
