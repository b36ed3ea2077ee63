#include "app/legacy_reports/panels/nutrition_report_view.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/settings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/genome_explorer/genome_links.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "tests/support/comma_decimal_locale.h"
#include "tests/support/legacy_sample.h"
#include "tests/support/report_view_host.h"
#include "tests/support/right_edge.h"
#include "tests/support/ui_harness.h"
#include "ui/modal_layer.h"
#include "ui/png_export.h"
#include "ui/shell.h"
#include "ui/width_builder.h"

namespace ov {
namespace {

using json::Json;
using test::UiHarness;

LegacyReport sample(const std::string& name) {
  return LegacyReport::fromJson(test::sampleJson(name));
}

Json row(const char* rsid, const char* gene, const char* zygosity) {
  return {{"rsid", rsid}, {"gene", gene}, {"genotype", "AG"}, {"zygosity", zygosity}};
}

// Two areas: "methyl" with an X-linked row and a common row, "detox" with one rare row.
LegacyReport smallReport(const char* panel) {
  Json hemi = row("rs111", "MAO-A", "unfavorable_hemi");
  hemi["genotypeFreq"] = "7";
  hemi["genotypeFreqPct"] = 42.5;
  hemi["geneFunction"] = "Breaks down serotonin.";
  hemi["encourage"] = "Riboflavin";
  Json common = row("rs222", "MTHFR", "unfavorable_hom");
  common["genotypeFreq"] = "N/A";
  common["encourage"] = "Leafy greens";
  Json rare = row("rs333*", "GSTP1", "het");
  rare["genotypeFreqPct"] = 0.4;
  rare["avoid"] = "Charred meat";
  Json doc = {{"schema", "ov.legacy_report.v1"},
              {"panel", panel},
              {"custID", "C1"},
              {"sections",
               {{{"id", "methyl"}, {"title", "Methylation"}, {"rows", {hemi, common}}},
                {{"id", "detox"}, {"title", "Detoxification"}, {"rows", {rare}}}}},
              {"summary",
               {{"extra",
                 {{"categories",
                   {{{"id", "methyl"},
                     {"title", "Methylation"},
                     {"checked", 10},
                     {"variants", 2},
                     {"typical", 3},
                     {"genes",
                      {{{"gene", "MTHFR"}, {"status", "variant"}},
                       {{"gene", "CBS"}, {"status", "typical"}}}}},
                    {{"id", "detox"},
                     {"title", "Detoxification"},
                     {"checked", 5},
                     {"variants", 1},
                     {"typical", 2},
                     {"genes", {{{"gene", "GSTP1"}, {"status", "variant"}}}}}}},
                  {"totals", {{"checked", 15}, {"typical", 5}, {"notRead", 0}}}}}}}};
  return LegacyReport::fromJson(doc);
}

LegacyReport emptyReport(const char* panel) {
  return LegacyReport::fromJson({{"schema", "ov.legacy_report.v1"}, {"panel", panel}});
}

LegacyReport detoxWithUpsell(int extraVariants) {
  Json doc = {{"schema", "ov.legacy_report.v1"},
              {"panel", "detox"},
              {"summary",
               {{"extra",
                 {{"upsell",
                   {{"fullChecked", 120},
                    {"fullGenes", 64},
                    {"extraChecked", 102},
                    {"extraGenes", 52},
                    {"extraVariants", extraVariants},
                    {"extraVariantGenes", 7},
                    {"extraVariantsByGene", {{"CBS", 2}}}}}}}}}};
  return LegacyReport::fromJson(doc);
}

// The nutrition view in a report view host; the view state carries over between shows.
class ViewFixture : public test::ReportViewHost {
 public:
  using ReportViewHost::ReportViewHost;

  void show(const LegacyReport& report, const std::string& query, bool detox,
            std::string upgradeUrl = "https://store.example/omnivex?src=app_detox_upgrade") {
    view_ = Gtk::manage(new NutritionReportView(report, ReportQuery(query), launcher_.launcher,
                                                detox, std::move(upgradeUrl), !detox, state_));
    place(*view_);
  }

  NutritionReportView* view_ = nullptr;
  std::shared_ptr<NutritionViewState> state_ = std::make_shared<NutritionViewState>();
};

TEST(NutritionReportViewTest, AreasStartClosedAndOpenOnTap) {
  ViewFixture f;
  f.show(smallReport("nutrition"), "", false);
  EXPECT_TRUE(f.hasText("2 variants · 3 typical (of 10)"));
  EXPECT_TRUE(f.hasText("1 variant · 2 typical (of 5)"));
  EXPECT_FALSE(f.hasText("MAO-A"));

  ASSERT_TRUE(f.tap("area-header-methyl"));
  EXPECT_TRUE(f.hasText("MAO-A"));
  EXPECT_TRUE(f.hasText("Typical in: CBS"));
  // Hemizygous row: X-linked badge, one pip of one, users' share with two decimals, gnomAD note.
  EXPECT_TRUE(f.hasText("One copy (X-linked)"));
  auto* pips = f.ui_.findFirst<AllelePips>();
  ASSERT_NE(pips, nullptr);
  EXPECT_EQ(pips->text(), "1 of 1 copy of the variant allele");
  EXPECT_TRUE(f.hasText("Your genotype: AG (one X chromosome)"));
  EXPECT_TRUE(f.hasText("7.00% of Orvanta users share this genotype"));
  EXPECT_TRUE(
      f.hasText("In gnomAD, about 43% of people have this genotype (common), so it counts "
                "a little less in your summary."));
  EXPECT_FALSE(f.anyTextContains("N/A of Orvanta"));
  EXPECT_FALSE(f.hasText("GSTP1 "));

  // A summary row opens the other area; the state survives a rebuild by the screen.
  ASSERT_TRUE(f.tap("summary-row-detox"));
  EXPECT_TRUE(
      f.hasText("In gnomAD, about under 1% of people have this genotype (uncommon), so "
                "it counts a little more in your summary."));
  EXPECT_TRUE(f.hasText("Your genotype: AG · imputed"));
  f.show(smallReport("nutrition"), "", false);
  EXPECT_TRUE(f.hasText("MAO-A"));
  ASSERT_TRUE(f.tap("area-header-methyl"));
  EXPECT_FALSE(f.hasText("MAO-A"));
}

// GTK sets LC_NUMERIC from the environment (LANG=de_DE.UTF-8): the report still opens, and its
// numbers keep the point the texts are written with.
TEST(NutritionReportViewTest, OpensUnderCommaDecimalLocale) {
  ViewFixture f;
  testing::CommaDecimalLocale german;
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  f.show(sample("nutrition_sample.json"), "", false);
  f.show(smallReport("nutrition"), "", false);
  ASSERT_TRUE(f.tap("area-header-methyl"));
  EXPECT_TRUE(f.hasText("7.00% of Orvanta users share this genotype"));
}

TEST(NutritionReportViewTest, SearchLeavesSummaryAndMatchingAreasOnly) {
  ViewFixture f;
  f.show(smallReport("nutrition"), "", false);
  EXPECT_TRUE(f.hasText("What your variants point to"));
  EXPECT_NE(f.ui_.findByName("detox-pathway"), nullptr);

  f.show(smallReport("nutrition"), "charred", false);
  EXPECT_TRUE(f.hasText("3 variants in 3 genes"));
  EXPECT_FALSE(f.hasText("What your variants point to"));
  EXPECT_FALSE(f.hasText("Detox & methylation pathway"));
  EXPECT_EQ(f.ui_.findByName("detox-pathway"), nullptr);
  EXPECT_EQ(f.ui_.findByName("area-methyl"), nullptr);
  ASSERT_NE(f.ui_.findByName("area-detox"), nullptr);
  EXPECT_TRUE(f.hasText("GSTP1"));  // open while the search has terms
  EXPECT_FALSE(f.hasText("Typical in: CBS"));
  // A summary row tapped during the search keeps its area open once the search is cleared.
  Gtk::Widget* summaryRow = f.ui_.findByName("summary-row-detox");
  ASSERT_NE(summaryRow, nullptr);
  summaryRow->grab_focus();
  f.ui_.pressKey(GDK_KEY_Return);
  f.ui_.settle();
  EXPECT_TRUE(f.hasText("GSTP1"));
  f.show(smallReport("nutrition"), "", false);
  EXPECT_TRUE(f.hasText("GSTP1"));
  EXPECT_FALSE(f.hasText("MAO-A"));
  f.show(smallReport("nutrition"), "charred", false);

  f.show(smallReport("nutrition"), "nothing-matches", false);
  EXPECT_TRUE(f.hasText("By area"));
  EXPECT_EQ(f.ui_.findByName("area-detox"), nullptr);
  EXPECT_EQ(f.ui_.findByName("area-methyl"), nullptr);
}

TEST(NutritionReportViewTest, SummaryBarsGrowOnceAndASummaryRowBringsItsAreaIntoView) {
  ViewFixture f(1100, 600);
  const auto settings = Gtk::Settings::get_default();
  settings->property_gtk_enable_animations() = true;
  f.show(sample("nutrition_sample.json"), "", false);
  auto* firstBar = f.ui_.findFirst<SegmentedBar>();
  ASSERT_NE(firstBar, nullptr);
  EXPECT_TRUE(firstBar->animates());
  // Every keystroke of a search makes the view again; its bars no longer grow from zero.
  f.show(sample("nutrition_sample.json"), "folate", false);
  int bars = 0;
  for (Gtk::Widget* w : f.ui_.findAll({})) {
    if (auto* bar = dynamic_cast<SegmentedBar*>(w)) {
      ++bars;
      EXPECT_FALSE(bar->animates());
      EXPECT_EQ(bar->progress(), 1.0);
    }
  }
  EXPECT_GE(bars, 2);
  settings->property_gtk_enable_animations() = false;

  f.show(sample("nutrition_sample.json"), "", false);
  Gtk::Widget* row = f.ui_.findByName("summary-row-neurotransmitters");
  ASSERT_NE(row, nullptr);
  int x = 0;
  int rowY = 0;
  ASSERT_TRUE(row->translate_coordinates(*f.slot_, 0, 0, x, rowY));
  ASSERT_TRUE(f.click(*row));
  const auto adjustment = f.scroller_->get_vadjustment();
  const auto cardShown = [&] {
    Gtk::Widget* card = f.ui_.findByName("area-neurotransmitters");
    int cardY = 0;
    if (card == nullptr || !card->translate_coordinates(*f.slot_, 0, 0, x, cardY))
      return false;
    return cardY - rowY > adjustment->get_page_size() && cardY >= adjustment->get_value() &&
           cardY < adjustment->get_value() + adjustment->get_page_size();
  };
  f.ui_.pumpUntil(cardShown);
  EXPECT_TRUE(f.hasText("COMT"));
}

TEST(NutritionReportViewTest, EmptyReportTexts) {
  for (bool detox : {false, true}) {
    ViewFixture f;
    f.show(emptyReport(detox ? "detox" : "nutrition"), "", detox);
    EXPECT_TRUE(f.hasText("No variants found in the genes checked"));
    EXPECT_TRUE(f.hasText("Variants found across 0 areas."));
    EXPECT_TRUE(f.hasText("Your variants carry no specific suggestions."));
    EXPECT_TRUE(f.hasText("By area"));
    EXPECT_TRUE(f.hasText("Variant found"));  // the legend
    // Nutrition: only the legend; detox: every pathway gene locked, without a tap.
    const auto chips = f.ui_.findAll({});
    const auto lockedChips = std::count_if(chips.begin(), chips.end(), [](Gtk::Widget* w) {
      return w->get_name().rfind("pathway-chip-", 0) == 0;
    });
    EXPECT_EQ(lockedChips, detox ? 42 : 0);
    EXPECT_EQ(f.hasText("In the full Nutrition panel"), detox);
  }
}

TEST(NutritionReportViewTest, DetoxPanelKeepsItSimpleAndPromotesTheFullReport) {
  ViewFixture f;
  f.show(smallReport("detox"), "", true);
  EXPECT_EQ(f.ui_.findByName("advice-mode"), nullptr);
  EXPECT_EQ(f.ui_.findByName("detox-promotion"), nullptr);  // no upsell in the document
  ASSERT_TRUE(f.tap("area-header-methyl"));
  EXPECT_TRUE(f.hasText("7.00% of Orvanta users share this genotype"));
  EXPECT_FALSE(f.anyTextContains("In gnomAD"));

  f.show(detoxWithUpsell(3), "", true);
  EXPECT_TRUE(f.hasText("The Omnivex Nutrition Report checks 102 more SNPs in 52 more genes"));
  EXPECT_TRUE(f.anyTextContains("including the 42 locked genes in the pathway below"));
  f.show(detoxWithUpsell(4), "", true);
  EXPECT_TRUE(
      f.hasText("For you, the Omnivex Nutrition Report finds 4 more variants in 7 more genes"));

  ASSERT_TRUE(f.tapText("See the report in the store", test::Role::button));
  f.ui_.pumpUntil([&] { return f.launcher_.opened().size() == 1; });
  EXPECT_EQ(f.launcher_.opened()[0], "https://store.example/omnivex?src=app_detox_upgrade_card");

  // A locked gene opens its sheet; its store button closes the sheet and opens the link.
  ASSERT_TRUE(f.tap("pathway-chip-CBS"));
  f.ui_.pumpUntil([&] { return f.ui_.findByName("locked-gene-sheet") != nullptr; });
  EXPECT_TRUE(f.anyTextContains("Your CBS result is in the Omnivex Nutrition Report: 2 variants"));
  std::vector<Gtk::Widget*> stores =
      f.ui_.findAll({"See the report in the store", test::Role::button});
  ASSERT_EQ(stores.size(), 2u);
  f.ui_.click(*stores.back());
  f.ui_.pumpUntil([&] { return f.launcher_.opened().size() == 2; });
  EXPECT_EQ(f.launcher_.opened()[1],
            "https://store.example/omnivex?src=app_detox_upgrade_locked_gene");
  f.ui_.pumpUntil([&] { return f.shell_->modalCount() == 0; });

  // An address without "src" is opened as it is.
  f.show(detoxWithUpsell(4), "", true, "https://store.example/omnivex");
  ASSERT_TRUE(f.tapText("See the report in the store", test::Role::button));
  f.ui_.pumpUntil([&] { return f.launcher_.opened().size() == 3; });
  EXPECT_EQ(f.launcher_.opened()[2], "https://store.example/omnivex");
}

// Space a chip's label leaves after its text, and the pixels of the badge colour it draws there.
struct ChipPaint {
  int room = 0;
  int badgePixels = 0;
};

ChipPaint chipPaint(Gtk::Widget& chip) {
  auto* label = dynamic_cast<Gtk::Label*>(dynamic_cast<Gtk::Bin&>(chip).get_child());
  if (label == nullptr)
    return {};
  EXPECT_EQ(label->get_layout()->get_line_count(), 1) << label->get_text();
  auto context = label->get_style_context();
  const Gtk::Border border = context->get_border(context->get_state());
  const Gtk::Border padding = context->get_padding(context->get_state());
  const int textEnd = border.get_left() + padding.get_left() +
                      label->get_layout()->get_pixel_logical_extents().get_width();
  const int width = label->get_allocated_width();
  const int height = label->get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  gtk_widget_draw(GTK_WIDGET(label->gobj()), Cairo::Context::create(surface)->cobj());
  surface->flush();
  ChipPaint paint{width - textEnd - padding.get_right() - border.get_right(), 0};
  const unsigned char* data = surface->get_data();
  for (int y = 0; y < height; ++y) {
    for (int x = textEnd; x < width; ++x) {
      const unsigned char* p = data + y * surface->get_stride() + x * 4;  // B, G, R, A
      if (p[3] == 255 && p[2] < 10 && p[1] > 118 && p[1] < 138 && p[0] > 118 && p[0] < 138)
        ++paint.badgePixels;
    }
  }
  return paint;
}

TEST(NutritionReportViewTest, PathwayChipsPaintTheirBadgeInRoomOfTheirOwn) {
  ViewFixture f(360, 2400);
  f.show(detoxWithUpsell(4), "", true);
  Gtk::Widget* counted = f.ui_.findByName("pathway-chip-CBS");
  Gtk::Widget* plain = f.ui_.findByName("pathway-chip-MTHFR");
  ASSERT_NE(counted, nullptr);
  ASSERT_NE(plain, nullptr);
  const ChipPaint withBadge = chipPaint(*counted);
  const ChipPaint without = chipPaint(*plain);
  // "+2" at 10 px between a gap of 4 and insets of 5.
  EXPECT_GE(withBadge.room, 4 + 2 * 5 + 8);
  EXPECT_GT(withBadge.badgePixels, 60);
  EXPECT_LE(without.room, 1);
  EXPECT_EQ(without.badgePixels, 0);
}

TEST(NutritionReportViewTest, BalanceModeAndItsSheet) {
  ViewFixture f;
  f.show(sample("nutrition_sample.json"), "", false);
  EXPECT_NE(f.ui_.findByName("nutrition-advice-cards"), nullptr);
  ASSERT_TRUE(f.tapText("Balance", test::Role::toggle));
  f.ui_.pumpUntil([&] { return f.ui_.findByName("nutrition-balance") != nullptr; });
  EXPECT_EQ(f.ui_.findByName("nutrition-advice-cards"), nullptr);
  EXPECT_TRUE(f.hasText("Consider"));
  EXPECT_TRUE(f.hasText("Be careful with"));
  ASSERT_TRUE(f.tap("balance-row"));
  f.ui_.pumpUntil([&] { return f.shell_->modalCount() == 1; });
  f.ui_.settle();
  EXPECT_TRUE(f.anyTextContains("Per gene: the strongest variant counts in full"));
  EXPECT_TRUE(f.anyTextContains("Consider ("));
  EXPECT_TRUE(f.state_->balanceMode);
}

TEST(NutritionReportViewTest, ConsiderCardFoldsAfterEightRows) {
  ViewFixture f;
  f.show(sample("detox_sample.json"), "", true);
  // The detox sample suggests 10 things to consider; the ninth shows only after "Show all 10".
  const std::string ninth = "Selenium (Brazil nuts, in moderation)";
  EXPECT_FALSE(f.hasText(ninth));
  ASSERT_TRUE(f.tapText("Show all 10", test::Role::button));
  f.ui_.pumpUntil([&] { return f.hasText(ninth); });
  EXPECT_TRUE(f.state_->showAllEncouraged);
  ASSERT_TRUE(f.tapText("Show fewer", test::Role::button));
  f.ui_.pumpUntil([&] { return !f.hasText(ninth); });
}

TEST(NutritionReportViewTest, GeneSheetListsTheGenesVariants) {
  ViewFixture f;
  f.show(smallReport("nutrition"), "", false);
  ASSERT_TRUE(f.tap("pathway-chip-GSTP1"));
  f.ui_.pumpUntil([&] { return f.ui_.findByName("gene-sheet") != nullptr; });
  EXPECT_TRUE(f.hasText("Your genotype: AG · imputed"));
  f.shell_->topModal()->close();
  f.ui_.pumpUntil([&] { return f.shell_->modalCount() == 0; });
  ASSERT_TRUE(f.tap("pathway-chip-CBS"));
  f.ui_.pumpUntil([&] { return f.hasText("No variant found in this gene."); });
}

// Takes the pictures of the sample views at a wide and a narrow width.
TEST(NutritionReportViewTest, FirstFrameIsOneLayoutPass) {
  struct Case {
    const char* file;
    bool detox;
    int width;
  } cases[] = {{"nutrition_sample.json", false, 1100},
               {"nutrition_sample.json", false, 600},
               {"detox_sample.json", true, 1100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.width));
    ViewFixture f(c.width, 800);
    auto* view =
        Gtk::manage(new NutritionReportView(sample(c.file), ReportQuery(""), f.launcher_.launcher,
                                            c.detox, "https://store.example/", !c.detox, f.state_));
    int allocations = 0;
    view->signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
    f.place(*view);
    f.ui_.settle();
    EXPECT_EQ(allocations, 1);
    auto* pathway = dynamic_cast<ui::WidthBuilder*>(f.ui_.findByName("detox-pathway"));
    ASSERT_NE(pathway, nullptr);
    EXPECT_EQ(pathway->builds(), 1);
  }
}

TEST(NutritionReportViewTest, NarrowingAnOpenReportReflowsEveryCardToTheWindow) {
  ViewFixture f(1280, 900);
  f.show(sample("nutrition_sample.json"), "", false);
  ASSERT_TRUE(f.tap("area-header-methylation"));
  auto* pathway = dynamic_cast<ui::WidthBuilder*>(f.ui_.findByName("detox-pathway"));
  ASSERT_NE(pathway, nullptr);
  EXPECT_NE(pathway->currentClass(), 0);
  for (const int width : {700, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(f.ui_.resize(width, 900));
    // The cards are made again for the new width.
    f.ui_.pumpUntil([&] {
      int least = 0, wanted = 0;
      f.ui_.window().get_preferred_width(least, wanted);
      return least <= width && test::pastRightEdge(f.ui_).empty() &&
             (width > 360 || pathway->currentClass() == 0);
    });
    f.ui_.settle();
    int minimum = 0, natural = 0;
    f.ui_.window().get_preferred_width(minimum, natural);
    EXPECT_LE(minimum, width);
    EXPECT_EQ(f.ui_.window().get_allocated_width(), width);
    EXPECT_EQ(test::pastRightEdge(f.ui_), std::vector<std::string>{});
  }
  EXPECT_EQ(pathway->currentClass(), 0);
  std::cout << "screenshot " << f.screenshot("nutrition_view_narrowed.png") << "\n";
}

TEST(NutritionReportViewTest, SampleViewsWideAndNarrow) {
  {
    ViewFixture f(1100, 2600);
    f.show(sample("nutrition_sample.json"), "", false);
    auto* pathway = dynamic_cast<ui::WidthBuilder*>(f.ui_.findByName("detox-pathway"));
    ASSERT_NE(pathway, nullptr);
    EXPECT_NE(pathway->currentClass(), 0);  // side by side
    ASSERT_TRUE(f.tap("area-header-methylation"));
    std::cout << "screenshot " << f.screenshot("nutrition_view_cards.png") << "\n";
    ASSERT_TRUE(f.tapText("Balance", test::Role::toggle));
    f.ui_.pumpUntil([&] { return f.ui_.findByName("nutrition-balance") != nullptr; });
    std::cout << "screenshot " << f.screenshot("nutrition_view_balance.png") << "\n";
  }
  {
    ViewFixture f(1100, 2600);
    f.show(sample("detox_sample.json"), "", true);
    ASSERT_NE(f.ui_.findByName("detox-promotion"), nullptr);
    ASSERT_TRUE(f.tap("area-header-methylation"));
    std::cout << "screenshot " << f.screenshot("detox_view.png") << "\n";
  }
  {
    ViewFixture f(600, 2400);
    f.show(sample("nutrition_sample.json"), "", false);
    auto* pathway = dynamic_cast<ui::WidthBuilder*>(f.ui_.findByName("detox-pathway"));
    ASSERT_NE(pathway, nullptr);
    EXPECT_EQ(pathway->currentClass(), 0);  // stacked
    std::cout << "screenshot " << f.screenshot("nutrition_view_narrow.png") << "\n";
  }
}

TEST(NutritionReportViewTest, LayoutOfTheSample) {
  ViewFixture f;
  f.show(sample("nutrition_sample.json"), "", false);
  f.ui_.auditLayout();
}

}  // namespace
}  // namespace ov
