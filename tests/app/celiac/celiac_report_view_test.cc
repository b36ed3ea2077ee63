/*
 * Shows the celiac report view in a test window and checks its main result, group chart, folding
 * cards, search and narrow layout. The reports come from one JSON sample, in several tests edited
 * before it is parsed. make() gives each view of a fixture the same state object, so open cards
 * can be followed through taps and rebuilds. The bars grow over time and the layout depends on the
 * allocated width, so a test waits for the growth to end or the window to settle before it
 * measures those.
 */
#include "app/legacy_reports/panels/celiac_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <set>

#include "app/legacy_reports/panels/antibody_bar.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"
#include "tests/support/right_edge.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

// The first address is on view from the start, the second only while the HLA card is open, so the
// tests use the second to tell whether that card is open.
const CeliacCitations kCitations{"https://pubmed.example/19500688/",
                                 "https://pubmed.example/18509540/", "Monsuur et al., 2008"};

LegacyReport sample() {
  return LegacyReport::fromJson(test::sampleJson("celiac_sample.json"));
}

// The sample with its "summary.extra" changed by `edit`.
LegacyReport sampleWith(const std::function<void(Json& extra)>& edit) {
  // The edit gets a reference into doc, so changes and erased fields are in place before the
  // report is parsed.
  Json doc = test::sampleJson("celiac_sample.json");
  edit(doc["summary"]["extra"]);
  return LegacyReport::fromJson(doc);
}

class ViewFixture : public test::PanelViewHost {
 public:
  explicit ViewFixture(int width = 1100, int height = 900) : PanelViewHost(width, height) {}

  // Collects the bars in tree order, which the tests rely on: bars[0] has the largest figure, and
  // bars[5] belongs to the sample's group at index 5. The pointers own nothing and belong to the
  // view on show, so call this again after another show().
  std::vector<AntibodyBar*> bars() {
    std::vector<AntibodyBar*> out;
    for (Gtk::Widget* w : ui_.findAll({}))
      if (auto* bar = dynamic_cast<AntibodyBar*>(w))
        out.push_back(bar);
    return out;
  }

  std::shared_ptr<CeliacViewState> state_ = std::make_shared<CeliacViewState>();

 protected:
  Gtk::Widget& make(const LegacyReport& report, const ReportQuery& query) override {
    return *Gtk::manage(
        new CeliacReportView(report, query, launcher_.launcher, kCitations, state_));
  }
};

TEST(CeliacReportViewTest, HeroChartAndTypesOfTheSample) {
  ViewFixture f;
  f.show(sample());
  EXPECT_TRUE(f.hasText("DQ2.5 (one copy) (sample figures)"));
  EXPECT_TRUE(f.hasText("You carry a celiac risk gene type"));
  // The 7.2% of the sample's own group, times ten.
  EXPECT_TRUE(f.anyTextContains("about 72 in 1,000 with your group had celiac antibodies"));
  EXPECT_TRUE(f.hasText("https://pubmed.example/19500688/"));
  // The older report named another group: the box quotes it with the DQ4 note.
  EXPECT_TRUE(
      f.hasText("Your original report showed \"DQ2.5 heterozygous\". A DQ4 marker was "
                "found; DQ4 doesn't affect celiac risk, so it was left out."));
  // The chart marks the reader's own group by adding "(you)" to its name.
  EXPECT_TRUE(f.hasText("DQ2.5 (one copy) (sample figures) (you)"));
  EXPECT_TRUE(f.hasText("7.2% · 21.5% have it"));
  EXPECT_TRUE(f.hasText("18.0% · 2.6% have it"));
  EXPECT_TRUE(f.hasText(dqExplanation(DqType::dq4)));
  EXPECT_TRUE(f.hasText("HLA markers (6)"));
  EXPECT_TRUE(f.hasText("The tag SNPs used to detect each HLA-DQ type (Monsuur et al., 2008)."));
  EXPECT_TRUE(f.hasText("Other genes with small effects (5)"));
  // Both cards start closed.
  EXPECT_FALSE(f.hasText("rs2187668"));
  EXPECT_FALSE(f.hasText("https://pubmed.example/18509540/"));

  // The largest antibodyPct fills its track once grown; the others their share.
  const auto bars = f.bars();
  // Stops the test here if a bar is missing, since the lines below index into the list.
  ASSERT_EQ(bars.size(), 6u);
  // The fill grows over time, and its width is final only once progress reaches 1.
  f.ui_.pumpUntil([&] { return bars[0]->progress() >= 1.0; });
  EXPECT_DOUBLE_EQ(bars[0]->fillWidth(), bars[0]->get_allocated_width());
  // The fill is a share of the largest figure, 18: 7.2 / 18 is 0.4 of the track.
  EXPECT_NEAR(bars[2]->fillWidth(), bars[2]->get_allocated_width() * 7.2 / 18, 0.01);
  f.screenshot("celiac_view.png");
}

TEST(CeliacReportViewTest, BarNameStandsAboveBelow560AndBesideFrom560) {
  // The chart is narrower than the window, so the 560 window offers a bar less than 560 and the
  // 720 one offers enough.
  for (const int window : {560, 720}) {
    ViewFixture f(window, 900);
    f.show(sample());
    Gtk::Widget* above = f.ui_.findByName("celiac-bar-above");
    Gtk::Widget* beside = f.ui_.findByName("celiac-bar-beside");
    // Exactly one of the two layouts may be present; both or neither fails.
    ASSERT_TRUE((above == nullptr) != (beside == nullptr)) << window;
    // The width the chart offers a bar decides.
    Gtk::Widget* line = above ? above : beside;
    const int offered = line->get_parent()->get_allocated_width();
    // The first check ties the layout to the offered width, the second makes sure that the two
    // windows fall on different sides of the limit.
    EXPECT_EQ(beside != nullptr, offered >= 560) << window << " offered " << offered;
    EXPECT_EQ(beside != nullptr, window == 720) << window << " offered " << offered;
  }
}

TEST(CeliacReportViewTest, BesideTheNamesFillOneFixedColumnAndEveryTrackStartsAtOneX) {
  // The sample's own group has a long name, the others short ones.
  for (const int window : {720, 1100}) {
    ViewFixture f(window, 900);
    f.show(sample());
    const auto bars = f.bars();
    ASSERT_EQ(bars.size(), 6u);
    const auto lines = f.ui_.findAll({.name = "celiac-bar-beside"});
    ASSERT_EQ(lines.size(), bars.size()) << window;
    // A set keeps equal values once, so a single element means that all the tracks start at the
    // same x.
    std::set<int> starts;
    for (AntibodyBar* bar : bars) {
      int x = 0, y = 0;
      // Positions are taken relative to the window, because the bars sit in different parents.
      ASSERT_TRUE(bar->translate_coordinates(f.ui_.window(), 0, 0, x, y));
      starts.insert(x);
    }
    EXPECT_EQ(starts.size(), 1u) << window << ": tracks start at " << *starts.begin() << " to "
                                 << *starts.rbegin();
    for (Gtk::Widget* line : lines) {
      auto* box = dynamic_cast<Gtk::Box*>(line);
      ASSERT_NE(box, nullptr);
      // The name column is the first child of each line. Its width has to stay at 200 whatever the
      // length of the name, or the tracks would no longer line up.
      Gtk::Widget* names = box->get_children().front();
      EXPECT_EQ(names->get_allocated_width(), 200)
          << window << " " << G_OBJECT_TYPE_NAME(names->gobj());
    }
  }
}

TEST(CeliacReportViewTest, NarrowingAnOpenReportReflowsItToTheNarrowLayout) {
  ViewFixture f(1100, 900);
  f.show(sample());
  // Makes sure the wide layout is there first, as the later checks would otherwise pass without
  // any reflow.
  ASSERT_FALSE(f.ui_.findAll({.name = "celiac-bar-beside"}).empty());
  ASSERT_TRUE(f.ui_.resize(360, 900));
  // The bars go above their names once the view has its narrow width.
  f.ui_.pumpUntil([&] { return f.ui_.findAll({.name = "celiac-bar-beside"}).empty(); });
  f.ui_.settle();
  // GTK doesn't make a window smaller than its minimum width, so a child that asks for too much
  // would keep the window above 360.
  int minimum = 0, natural = 0;
  f.ui_.window().get_preferred_width(minimum, natural);
  EXPECT_LE(minimum, 360);
  EXPECT_EQ(f.ui_.window().get_allocated_width(), 360);
  EXPECT_TRUE(f.ui_.findAll({.name = "celiac-bar-beside"}).empty());
  EXPECT_FALSE(f.ui_.findAll({.name = "celiac-bar-above"}).empty());
  // Comparing with an empty list makes a failure print the entries that are past the edge.
  EXPECT_EQ(test::pastRightEdge(f.ui_), std::vector<std::string>{});
  f.screenshot("celiac_view_narrowed.png");
  f.ui_.auditLayout();
}

TEST(CeliacReportViewTest, ZeroFiguresKeepTwoWideOrLeaveEveryTrackEmpty) {
  {
    ViewFixture f;
    // Only the last group is zero here; it still gets a fill 2 wide, so that its bar can be seen.
    f.show(sampleWith([](Json& extra) { extra["interpretation"][5]["antibodyPct"] = 0; }));
    const auto bars = f.bars();
    ASSERT_EQ(bars.size(), 6u);
    f.ui_.pumpUntil([&] { return bars[5]->progress() >= 1.0; });
    EXPECT_DOUBLE_EQ(bars[5]->fillWidth(), 2);
  }
  ViewFixture f;
  // With every figure at zero there is no largest value to take a share of, and the fills stay at
  // 0 without the minimum of 2.
  f.show(sampleWith([](Json& extra) {
    for (Json& group : extra["interpretation"])
      group["antibodyPct"] = 0;
  }));
  const auto bars = f.bars();
  ASSERT_EQ(bars.size(), 6u);
  f.ui_.pumpUntil([&] { return bars[0]->progress() >= 1.0; });
  for (AntibodyBar* bar : bars)
    EXPECT_EQ(bar->fillWidth(), 0);
}

TEST(CeliacReportViewTest, UnreadKeyTagsAndNoGroups) {
  Json doc = test::sampleJson("celiac_sample.json");
  doc["sections"][0]["rows"][2]["zygosity"] = "no_call";  // rs7775228
  ViewFixture f;
  f.show(LegacyReport::fromJson(doc));
  EXPECT_TRUE(f.hasText("Not determined from your data"));
  EXPECT_TRUE(f.hasText("Your group couldn't be set"));
  EXPECT_TRUE(
      f.hasText("The main celiac markers (DQ2.5, DQ2.2 or DQ8) couldn't all be read from "
                "your data, so your group can't be set."));
  // Without a group neither the figure per 1,000 nor the "(you)" mark may appear, as both speak of
  // the reader's own group.
  EXPECT_FALSE(f.anyTextContains("with your group had celiac antibodies"));
  EXPECT_FALSE(f.anyTextContains("(you)"));
  EXPECT_EQ(f.ui_.findByName("celiac-legacy-group"), nullptr);

  ViewFixture g;
  // The key tags are read in this sample, so the reason given is the missing study group and not
  // an unread marker. The chart goes away altogether.
  g.show(sampleWith([](Json& extra) { extra.erase("interpretation"); }));
  EXPECT_EQ(g.ui_.findByName("celiac-chart"), nullptr);
  EXPECT_TRUE(g.hasText("Not determined from your data"));
  EXPECT_TRUE(g.hasText("This combination of markers isn't covered by the study groups."));
}

TEST(CeliacReportViewTest, SameLegacyGroupShowsTheNoteAloneAndNoLegacyGroupTheOtherBox) {
  ViewFixture f;
  // The older group now has the same name as the one worked out, so there is no difference to
  // quote and only the DQ4 note is left.
  f.show(
      sampleWith([](Json& extra) { extra["legacyGroup"] = "DQ2.5 (one copy) (sample figures)"; }));
  EXPECT_EQ(f.ui_.findByName("celiac-legacy-group"), nullptr);
  EXPECT_TRUE(
      f.hasText("A DQ4 marker was found; DQ4 doesn't affect celiac risk, so it was left out."));
  ViewFixture g;
  // With no older group the box says so, and the DQ4 note follows in the same text.
  g.show(sampleWith([](Json& extra) { extra.erase("legacyGroup"); }));
  EXPECT_TRUE(g.anyTextContains("Your original report couldn't assign a group. A DQ4 marker"));
}

TEST(CeliacReportViewTest, SearchOpensTheCardsAndFiltersTheirRows) {
  ViewFixture f;
  // Only the tag row for DQ8 matches, and the title's count drops from 6 to 1. The search opens
  // the card without a tap.
  f.show(sample(), "DQ8");
  EXPECT_TRUE(f.hasText("HLA markers (1)"));
  EXPECT_TRUE(f.hasText("rs7454108"));
  EXPECT_FALSE(f.hasText("rs2187668"));
  EXPECT_TRUE(f.hasText("https://pubmed.example/18509540/"));
  // No gene row mentions DQ8: the genes card is gone.
  EXPECT_FALSE(f.anyTextContains("Other genes with small effects"));

  f.show(sample(), "nothing-like-this");
  // The HLA card stays with a count of 0 and keeps its source, while the genes card is removed
  // when nothing in it matches.
  EXPECT_TRUE(f.hasText("HLA markers (0)"));
  EXPECT_TRUE(f.hasText("https://pubmed.example/18509540/"));
  EXPECT_EQ(f.ui_.findByName("celiac-genes"), nullptr);

  f.show(sample(), "additive");
  // The search also covers the model of a gene row, which keeps 4 of the 5.
  EXPECT_TRUE(f.hasText("Other genes with small effects (4)"));
  EXPECT_TRUE(f.hasText("Your genotype: CT · risk allele T · odds ×1.2 (additive model)"));
  EXPECT_TRUE(f.hasText("Your genotype: AG · risk allele A"));  // no odds ratio
  // A row without a genotype says so in words instead of leaving a gap.
  EXPECT_TRUE(f.hasText("Your genotype: not in your data · risk allele A"));
}

TEST(CeliacReportViewTest, CardsOpenByKeyboardAndTheTreeNamesThem) {
  ViewFixture f;
  f.show(sample());
  Gtk::Widget* head = f.ui_.findByName("folding-card-head-HLA markers (6)");
  ASSERT_NE(head, nullptr);
  // Return acts on the focused widget, so the head needs the focus before the key is sent.
  head->grab_focus();
  f.ui_.pressKey(GDK_KEY_Return);
  f.ui_.settle();
  f.ui_.settle();
  EXPECT_TRUE(f.state_->markersOpen);
  EXPECT_TRUE(f.hasText("rs2187668"));
  EXPECT_TRUE(f.hasText("Your genotype: GG · tag allele A · imputed"));  // rs4639334*
  auto* pips = f.ui_.findFirst<AllelePips>();
  ASSERT_NE(pips, nullptr);

  // Taken after the card was opened, because the names include "open" or "closed".
  const auto tree = f.ui_.accessibleNodes();
  const auto has = [&](const std::string& role, const std::string& name) {
    return UiHarness::hasAccessible(tree, role, name);
  };
  EXPECT_TRUE(has("push button", "HLA markers (6), open"));
  EXPECT_TRUE(has("push button", "Other genes with small effects (5), closed"));
  EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const UiHarness::AccessibleNode& node) {
    return node.name ==
           "DQ2.5 (one copy) (sample figures): 7.2% with antibodies, 21.5% of customers, your "
           "group";
  }));
  // The tap area flips the card back; the state survives a rebuild by the screen.
  f.rebuild();
  EXPECT_TRUE(f.hasText("rs2187668"));
  // The title is part of the widget's name, so the count in it has to match the unfiltered sample.
  ASSERT_TRUE(f.tap("folding-card-head-HLA markers (6)"));
  EXPECT_FALSE(f.state_->markersOpen);
  ASSERT_TRUE(f.tap("folding-card-head-Other genes with small effects (5)"));
  EXPECT_TRUE(f.hasText("SH2B3 "));
  f.screenshot("celiac_view_genes.png");
}

TEST(CeliacReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample());
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
