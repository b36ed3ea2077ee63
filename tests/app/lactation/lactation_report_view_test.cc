// The lactation view in a real window: the milk group card and its grid, the highlights, the
// topic cards with the filter and the search, a step by keyboard, what a screen reader reads,
// both breakpoints and the dark theme.
#include "app/legacy_reports/panels/lactation_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <cmath>

#include "app/legacy_reports/panels/milk_group_grid.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"
#include "ui/accessible.h"
#include "ui/icon.h"
#include "ui/theme.h"

namespace ov {
namespace {

using namespace lactation;

using json::Json;
using test::UiHarness;

LegacyReport sample() {
  return LegacyReport::fromJson(test::sampleJson("lactation_sample.json"));
}

// Builds the smallest report the view needs: one section holding all the rows. The default gender
// keeps the male note out of tests that are not about it.
LegacyReport withRows(const Json& rows, const std::string& gender = "F") {
  return LegacyReport::fromJson({{"schema", LegacyReport::kSchema},
                                 {"panel", "lactation"},
                                 {"gender", gender},
                                 {"sections", Json::array({Json{{"id", "all"}, {"rows", rows}}})}});
}

// Returns plain JSON, not a parsed finding, because withRows parses the report as a whole.
// Genotype and zygosity are given separately and need not agree.
Json row(const std::string& rsid, const std::string& gene, const std::string& genotype,
         const std::string& zygosity) {
  return {{"rsid", rsid}, {"gene", gene}, {"genotype", genotype}, {"zygosity", zygosity}};
}

// Hosts the view in a test window. The view state belongs to the fixture and is handed to the view
// that make builds, so the chosen group, open topics and filter outlast one view and can be
// checked directly.
class ViewFixture : public test::PanelViewHost {
 public:
  explicit ViewFixture(int width = 1100) : PanelViewHost(width, 900) {}

  std::shared_ptr<LactationViewState> state_ = std::make_shared<LactationViewState>();

  // Looks the cell up by its exact title, "Group 2" for 2, and returns null if there is none.
  // Tests ask again after a tap instead of holding on to an earlier pointer.
  MilkGroupCell* cell(int number) {
    for (Gtk::Widget* widget : ui_.findAll({.name = "milk-group-cell"})) {
      auto* cell = dynamic_cast<MilkGroupCell*>(widget);
      if (cell != nullptr && cell->look().title == "Group " + std::to_string(number))
        return cell;
    }
    return nullptr;
  }
  // The result says only that the cell was found and clicked. Settling afterwards lets the view
  // catch up before the caller reads texts or state.
  bool tapGroup(int number) {
    MilkGroupCell* c = cell(number);
    const bool tapped = c != nullptr && click(*c);
    settle();
    return tapped;
  }
  // The card head's widget name contains the topic title, so the title must be passed exactly as
  // shown.
  bool openTopic(const std::string& title) {
    const bool tapped = tap("folding-card-head-" + title);
    settle();
    return tapped;
  }

 protected:
  // Gtk::manage leaves the deletion of the view to the container it is put in, so the fixture must
  // not delete it.
  Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) override {
    return *Gtk::manage(new LactationReportView(
        report, query, launcher_.launcher,
        [](const StudyNote& note) { return studyLink(note, settings_); }, state_));
  }

 private:
  // Being static, it can be used by the link lambda in make without a capture. Its default values
  // are the reason the tests expect public addresses.
  static inline const settings::InstallationSettings settings_;
};

TEST(LactationReportViewTest, SampleShowsItsGroupTilesAndHighlights) {
  ViewFixture f;
  f.show(sample());
  EXPECT_TRUE(f.hasText("YOUR MILK GROUP"));
  EXPECT_TRUE(f.hasText("Group 2: Non-secretor, Lewis-positive"));
  EXPECT_TRUE(f.hasText("Non-secretor"));
  EXPECT_TRUE(f.hasText("Lewis-positive"));
  EXPECT_TRUE(f.hasText("estimated"));
  EXPECT_TRUE(f.hasText("One inactivating FUT3 variant (rs28362459); the other copy works."));
  EXPECT_TRUE(f.hasText("What the studies show: Group 2 (your group)"));
  EXPECT_TRUE(f.hasText(
      "About 2 in 10 mothers in European milk studies. Tap a box in the grid to compare groups."));
  EXPECT_TRUE(f.hasText("https://pmc.ncbi.nlm.nih.gov/articles/PMC8561252/"));
  EXPECT_EQ(f.ui_.findByText("Back to group 2"), nullptr);
  // The sample is a female genome: no male note.
  EXPECT_EQ(f.ui_.findByName("lactation-male-note"), nullptr);
  EXPECT_TRUE(f.hasText("No lower-DHA pattern"));
  EXPECT_TRUE(f.hasText("3 of 6 choline genes carry a variant"));
  EXPECT_TRUE(f.hasText("MILK DHA"));
  for (const char* title :
       {"Milk sugars (secretor & Lewis)", "Omega-3 and omega-6 in milk", "Choline and folate",
        "Breastfeeding experience", "Medicines in milk", "Other findings"})
    EXPECT_TRUE(f.hasText(title)) << title;
  // No zinc or iodine rows: no card for them.
  EXPECT_FALSE(f.hasText("Zinc in milk"));
  // Topics start closed.
  EXPECT_FALSE(f.hasText("rs601338 \u00b7 W143X (428G>A)"));
  f.screenshot("lactation_view.png");

  // The own group's cell is marked, and read as such.
  ASSERT_NE(f.cell(2), nullptr);
  // The pin marks the user's own group and the active state marks the group whose details are
  // shown. They coincide here because nothing has been chosen yet.
  EXPECT_TRUE(f.cell(2)->look().pin);
  EXPECT_TRUE(f.cell(2)->get_active());
  const auto tree = f.ui_.accessibleNodes();
  // The spoken name grows with the state: "(yours)" for the own group and "shown below" for the
  // open one. Group 3 is neither, so it has just its title.
  EXPECT_TRUE(UiHarness::hasAccessible(
      tree, "toggle button", "Group 2: Non-secretor, Lewis-positive (yours), shown below"));
  EXPECT_TRUE(UiHarness::hasAccessible(tree, "toggle button", "Group 3: Secretor, Lewis-negative"));
  // The bar of a topic reads its counts, the empty statuses too.
  std::vector<std::string> bars;
  // The bars are picked out by type from all widgets, without relying on a widget name.
  for (Gtk::Widget* bar : f.ui_.findAll({}))
    if (dynamic_cast<SegmentedBar*>(bar) != nullptr)
      bars.push_back(bar->get_accessible()->get_name());
  EXPECT_NE(std::find(bars.begin(), bars.end(),
                      "Milk sugars (secretor & Lewis): Expected 2, One variant copy 1, Two variant "
                      "copies 3, Not in your data 1, Couldn't be matched 0"),
            bars.end());
}

// The names are looked up directly and no report is shown. The list is kept by hand, so an icon
// newly used by the view is checked only once it is added here.
TEST(LactationReportViewTest, EveryIconOfTheViewExists) {
  ViewFixture f;
  for (const char* icon : {"check_circle_outline", "adjust", "radio_button_checked", "help_outline",
                           "link_off", "child_care", "remove_circle_outline", "person_pin",
                           "info_outline", "set_meal", "egg", "diamond", "water_drop"})
    EXPECT_TRUE(ui::iconExists(icon)) << icon;
}

// An empty selectedGroup means that the own group is shown. Both ways back, the button and a tap
// on the own cell, must clear the value and not store 2.
TEST(LactationReportViewTest, AnotherGroupsDetailsAndBackToTheOwnGroup) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.tapGroup(4));
  EXPECT_EQ(f.state_->selectedGroup, 4);
  EXPECT_TRUE(f.hasText("What the studies show: Group 4: Non-secretor, Lewis-negative"));
  EXPECT_TRUE(
      f.hasText("About 1 in 100 mothers in European milk studies. Tap a box in the grid "
                "to compare groups."));
  EXPECT_TRUE(f.cell(4)->get_active());
  EXPECT_FALSE(f.cell(2)->get_active());
  EXPECT_EQ(f.cell(4)->look().border, 0xFF263238u);
  ASSERT_NE(f.ui_.findByText("Back to group 2"), nullptr);
  // The own group keeps its mark while another is shown.
  EXPECT_TRUE(f.hasText("Group 2: Non-secretor, Lewis-positive"));

  ASSERT_TRUE(f.tapText("Back to group 2"));
  // tapText does not settle by itself here, unlike tapGroup, so the test has to do it before
  // reading the state.
  f.settle();
  EXPECT_EQ(f.state_->selectedGroup, std::nullopt);
  EXPECT_TRUE(f.hasText("What the studies show: Group 2 (your group)"));
  EXPECT_EQ(f.ui_.findByText("Back to group 2"), nullptr);

  // Tapping the own group again also clears the choice.
  ASSERT_TRUE(f.tapGroup(3));
  EXPECT_EQ(f.state_->selectedGroup, 3);
  ASSERT_TRUE(f.tapGroup(2));
  EXPECT_EQ(f.state_->selectedGroup, std::nullopt);

  // By keyboard: a focused cell opens with the space bar.
  MilkGroupCell* first = f.cell(1);
  ASSERT_NE(first, nullptr);
  // The cell needs the focus first, as the key press names no widget. The space bar must then
  // change the same state as a click.
  first->grab_focus();
  f.ui_.pressKey(GDK_KEY_space);
  f.settle();
  EXPECT_EQ(f.state_->selectedGroup, 1);
  EXPECT_TRUE(f.hasText("What the studies show: Group 1: Secretor, Lewis-positive"));
}

// With neither call made there is no own group: the details fall back to group 1, no cell is
// pinned, and there is nothing to go back to.
TEST(LactationReportViewTest, NoFut2OrFut3RowsLeaveTheGroupOpen) {
  ViewFixture f;
  f.show(withRows(Json::array({row("rs1535", "FADS2", "AG", "het")})));
  EXPECT_TRUE(f.hasText("Not determined from your data"));
  const auto texts = f.ui_.texts();
  // Counted because both the secretor and the Lewis status must say it; a plain text search would
  // pass with only one of them.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Not read"), 2);
  EXPECT_FALSE(f.hasText("estimated"));
  EXPECT_TRUE(f.hasText("None of the FUT2 secretor markers could be read from your data."));
  EXPECT_TRUE(f.hasText("None of the FUT3 markers could be read from your data."));
  EXPECT_TRUE(f.hasText("What the studies show: Group 1: Secretor, Lewis-positive"));
  EXPECT_FALSE(f.anyTextContains("Back to group"));
  for (int number = 1; number <= 4; ++number) {
    ASSERT_NE(f.cell(number), nullptr);
    EXPECT_FALSE(f.cell(number)->look().pin) << number;
    EXPECT_EQ(f.cell(number)->get_active(), number == 1) << number;
  }
  EXPECT_EQ(f.cell(1)->look().border, 0xFF263238u);
  EXPECT_TRUE(f.hasText("Not determined"));
  EXPECT_TRUE(f.hasText("0 of 0 choline genes carry a variant"));
}

// Hiding applies to "no_call" rows alone. Rows with "other" or a hemizygous zygosity have data
// that could not be matched, so they must stay visible while the filter is on.
TEST(LactationReportViewTest, TheFilterHidesOnlyRowsNotInTheData) {
  ViewFixture f;
  f.show(withRows(Json::array(
      {row("rs2254298", "OXTR", "A", "other"), row("rs9939609", "FTO", "T", "unfavorable_hemi"),
       row("rs53576", "OXTR", "N/A", "no_call"), row("rs1", "SLC30A2", "N/A", "no_call")})));
  ASSERT_TRUE(f.openTopic("Breastfeeding experience"));
  EXPECT_TRUE(f.state_->expandedTopics.contains(LactationTopic::experience));
  const auto texts = f.ui_.texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Couldn't be matched"), 2);
  EXPECT_TRUE(f.anyTextContains("rs2254298"));
  EXPECT_TRUE(f.anyTextContains("rs9939609"));
  EXPECT_FALSE(f.anyTextContains("rs53576"));
  // A hemizygous row has no copy count: its pips read as not genotyped.
  EXPECT_TRUE(f.hasText("Your genotype: T"));

  // A topic whose only row was not called keeps its card; opened it says so.
  ASSERT_TRUE(f.openTopic("Zinc in milk"));
  EXPECT_TRUE(f.hasText("None of these were in your data."));

  // The filter starts switched on, so this tap turns it off. Both topics are already open, so the
  // hidden rows appear at once and the zinc card's empty message goes away.
  ASSERT_TRUE(f.tap("lactation-hide-chip"));
  f.settle();
  EXPECT_FALSE(f.state_->hideUntested);
  EXPECT_TRUE(f.anyTextContains("rs53576"));
  EXPECT_TRUE(f.hasText("Your genotype: not in your data"));
  EXPECT_FALSE(f.hasText("None of these were in your data."));
}

// The first steps move the group, an open topic and the filter away from their starting values, so
// a view that began afresh after the search would be noticed.
TEST(LactationReportViewTest, SearchShowsMatchingTopicsOpenAndKeepsTheState) {
  ViewFixture f;
  f.show(sample());
  ASSERT_TRUE(f.tapGroup(3));
  ASSERT_TRUE(f.openTopic("Choline and folate"));
  ASSERT_TRUE(f.tap("lactation-hide-chip"));
  f.settle();

  // The trailing space is dropped from both the match and the message, and lower case finds the
  // FADS genes. The omega-3 topic was never opened by a tap, yet its matching rows show, while the
  // choline topic stays in expandedTopics although its card is hidden.
  f.show(*f.report_, "fads ");
  EXPECT_TRUE(f.hasText("3 findings match \"fads\"."));
  EXPECT_TRUE(f.hasText("Omega-3 and omega-6 in milk"));
  EXPECT_FALSE(f.hasText("Choline and folate"));
  EXPECT_FALSE(f.hasText("Milk sugars (secretor & Lewis)"));
  EXPECT_TRUE(f.anyTextContains("rs174546"));
  EXPECT_FALSE(f.anyTextContains("rs953413"));  // ELOVL2, same topic, no match
  // The milk group card and the highlights ignore the search; the state carried over.
  EXPECT_TRUE(f.hasText("What the studies show: Group 3: Secretor, Lewis-negative"));
  EXPECT_TRUE(f.hasText("3 of 6 choline genes carry a variant"));
  EXPECT_EQ(f.state_->selectedGroup, 3);
  EXPECT_FALSE(f.state_->hideUntested);
  EXPECT_TRUE(f.state_->expandedTopics.contains(LactationTopic::choline));

  // Without a match no topic card remains at all, only the message.
  f.show(*f.report_, "zzz");
  EXPECT_TRUE(f.hasText("No findings match \"zzz\"."));
  EXPECT_EQ(f.ui_.findByName("lactation-topic"), nullptr);

  // A finding row: gene, rsid with its variant, genotype line, badges and the study.
  f.show(*f.report_, "fto");
  EXPECT_TRUE(f.hasText("rs9939609"));
  EXPECT_TRUE(f.hasText("Your genotype: AT \u00b7 expected T \u00b7 variant A"));
  EXPECT_TRUE(f.hasText("One variant copy"));
  EXPECT_TRUE(f.hasText("Study of the child's genotype"));
  EXPECT_TRUE(f.hasText("https://www.ncbi.nlm.nih.gov/snp/rs9939609"));
}

// Only a capital "M" brings up the note; a lower-case "m" or an empty gender does not. Each case
// gets a fresh fixture, so no view state carries over.
TEST(LactationReportViewTest, MaleNoteOnlyForGenderM) {
  const std::pair<const char*, bool> cases[] = {{"M", true}, {"m", false}, {"", false}};
  for (const auto& [gender, shown] : cases) {
    SCOPED_TRACE(gender);
    ViewFixture f;
    f.show(withRows(Json::array({row("rs601338", "FUT2", "GG", "favorable_hom")}), gender));
    EXPECT_EQ(f.anyTextContains("Your data is from a male genome"), shown);
  }
}

// The layout depends on the width each part really gets and not on the window's width. The
// expected layout is therefore worked out from the allocated widths: 620 for the card and 720 for
// the highlights.
TEST(LactationReportViewTest, BreakpointsOfTheGridAndTheHighlights) {
  ViewFixture f(1100);
  f.show(sample());
  int checkedBeside = 0;
  int checkedAbove = 0;
  int checkedOne = 0;
  int checkedTwo = 0;
  // The window widths cluster near the switching points. The counters afterwards prove that both
  // layouts of both parts occurred, so the test can't pass by seeing one side only.
  for (int window : {560, 650, 684, 690, 752, 758, 900}) {
    SCOPED_TRACE(window);
    ASSERT_TRUE(f.ui_.resize(window, 900));
    f.settle();
    Gtk::Widget* card = f.ui_.findByName("lactation-milk-group");
    Gtk::Widget* highlights = f.ui_.findByName("lactation-highlights");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(highlights, nullptr);
    const bool beside = card->get_allocated_width() >= 620;
    const bool two = highlights->get_allocated_width() >= 720;
    // Checking both names in each pair makes sure that one layout is present and the other is
    // gone, not merely hidden behind it.
    EXPECT_EQ(f.ui_.findByName("lactation-grid-beside") != nullptr, beside);
    EXPECT_EQ(f.ui_.findByName("lactation-grid-above") != nullptr, !beside);
    EXPECT_EQ(f.ui_.findByName("lactation-highlights-two") != nullptr, two);
    EXPECT_EQ(f.ui_.findByName("lactation-highlights-one") != nullptr, !two);
    (beside ? checkedBeside : checkedAbove)++;
    (two ? checkedTwo : checkedOne)++;
    if (beside) {
      Gtk::Widget* grid = f.ui_.findByName("milk-group-grid");
      ASSERT_NE(grid, nullptr);
      // Beside the text the grid keeps a fixed width, however wide the card grows.
      EXPECT_EQ(grid->get_allocated_width(), 280);
    }
  }
  // Both sides of both breakpoints were seen.
  EXPECT_GT(checkedBeside, 0);
  EXPECT_GT(checkedAbove, 0);
  EXPECT_GT(checkedOne, 0);
  EXPECT_GT(checkedTwo, 0);
  ASSERT_TRUE(f.ui_.resize(600, 900));
  f.settle();
  f.screenshot("lactation_view_narrow.png");
}

TEST(LactationReportViewTest, DarkThemeKeepsTheMaleNoteAndCardsReadable) {
  auto settings = Gtk::Settings::get_default();
  // This setting applies to the whole process, so it is set before the window is built and put
  // back at the end for the tests that follow. The inner block destroys the fixture before the
  // theme changes back.
  settings->property_gtk_application_prefer_dark_theme() = true;
  {
    ViewFixture f;
    Json doc = test::sampleJson("lactation_sample.json");
    // Changing the gender in the JSON before parsing shows the male note together with the full
    // sample.
    doc["gender"] = "M";
    f.show(LegacyReport::fromJson(doc));
    EXPECT_TRUE(f.anyTextContains("Your data is from a male genome"));
    EXPECT_EQ(ui::currentThemeVariant(), ui::ThemeVariant::dark);
    // The labels of the report take the dark variant of their colours: light text.
    auto* heading = dynamic_cast<Gtk::Label*>(f.ui_.findByName("lactation-group-heading"));
    ASSERT_NE(heading, nullptr);
    const Gdk::RGBA color = heading->get_style_context()->get_color();
    // Each channel runs from 0 to 1, so the sum is at most 3 and 1.8 means an average of 0.6.
    // Light text at 0.9 per channel gives 2.7 and passes; dark text at 0.2 gives 0.6 and fails.
    EXPECT_GT(color.get_red() + color.get_green() + color.get_blue(), 1.8);
    f.screenshot("lactation_view_male_dark.png");
  }
  settings->property_gtk_application_prefer_dark_theme() = false;
}

// Has no expectation of its own: any layout problem has to be reported by auditLayout, run on the
// full sample at the default width with its topics closed.
TEST(LactationReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
