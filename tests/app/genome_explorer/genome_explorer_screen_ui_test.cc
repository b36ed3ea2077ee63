// The explorer screen in a real window with the shipped GRCh38 reference and made-up findings:
// intro, chips by keyboard, the karyogram's named chromosomes, coverage, status cards, a link's
// focus message and reloads after a report screen.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <fstream>

#include "app/almanix/almanix_aware_text.h"
#include "app/almanix/almanix_card_sheet.h"
#include "app/genome_explorer/chromosome_screen.h"
#include "app/genome_explorer/genome_explorer_screen.h"
#include "app/genome_explorer/genome_search_page.h"
#include "app/genome_explorer/karyogram_view.h"
#include "app/widgets/not_available_page.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "platform/settings/installation_settings.h"
#include "tests/app/almanix/almanix_ui_context.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::Role;

// Drives the whole explorer screen through GTK: the fixture's constructor makes the findings,
// open() puts the screen into a shell and a window, and the tests then click, press keys or read
// accessible names as a user would. The findings come from result_ by way of a fake load, while
// the chromosome reference is read from the source tree's assets. Since loading, page changes and
// redraws happen in the event loop, tests pump it until a condition holds before they look.
// Changes to result_ belong before open(), which runs the first load.
GenomeFinding finding(std::string rsid, std::string chrom, std::int64_t pos, std::string gene,
                      std::optional<int> altCount, std::vector<std::string> sources) {
  GenomeFinding f;
  f.rsid = std::move(rsid);
  f.chrom = std::move(chrom);
  f.pos = pos;
  f.gene = std::move(gene);
  f.alleles = Alleles{"C", "T"};
  f.altCount = altCount;
  for (std::string& source : sources)
    f.rows.emplace_back(std::move(source), json::Json::object());
  return f;
}

// Read from disk on first use and then kept for the rest of the process, so the tests share one
// copy and pay for parsing once.
const std::shared_ptr<const GenomeReference>& shippedReference() {
  static const auto reference = std::make_shared<const GenomeReference>(
      GenomeReference::fromAssets(assets::AssetBundle(testing::sourceDir() / "assets")));
  return reference;
}

class GenomeExplorerScreenTest : public ::testing::Test {
 protected:
  // Runs before the first fixture is built, which matters because the fixture holds the UI harness
  // as a member.
  static void SetUpTestSuite() { ui::initToolkit(); }

  GenomeExplorerScreenTest() {
    // Chromosome 1 has three findings and 22 has one. Without nutrition, rs1801133 (also read by
    // carrier) and rs4680 are left: 2 on 2 chromosomes. Without carrier, the three on chromosome 1
    // are left: 3 on 1.
    result_.findings = {finding("rs1801133", "1", 11796321, "MTHFR", 1, {"nutrition", "carrier"}),
                        finding("rs1801131", "1", 11794419, "MTHFR", 2, {"nutrition"}),
                        finding("rs4680", "22", 19963748, "COMT", 0, {"carrier"}),
                        finding("rs1805087", "1", 236885200, "MTR", std::nullopt, {"nutrition"})};
    // A/T: the strand cannot be settled, so there is no variant count.
    result_.findings.back().alleles = Alleles{"A", "T"};
    result_.states = {{&sourceFor("histamineV2"), ReportAvailability::notGenerated, {}, 0},
                      {&sourceFor("nutrition"), ReportAvailability::loaded, {}, 2},
                      {&sourceFor("carrier"), ReportAvailability::loaded, {}, 2}};
  }

  // Returns once the headline is in the window and the layout has settled, so callers can look
  // widgets up straight away.
  GenomeExplorerScreen& open(std::optional<std::string> focusRsid = std::nullopt) {
    GenomeExplorerArguments arguments{
        .custID = "genome-1",
        .accountType = "Microarray",
        .details = AccountDetails::fromJson(json::Json{{"custID", "genome-1"}}),
        .focusRsid = std::move(focusRsid)};
    GenomeExplorerBackend backend;
    backend.loadReference = []() -> async::Task<std::shared_ptr<const GenomeReference>> {
      co_return shippedReference();
    };
    backend.loadFindings =
        [this](std::string, AccountDetails, std::optional<bool>,
               std::shared_ptr<const GenomeReference>) -> async::Task<GenomeFindingsResult> {
      ++loads_;
      co_return result_;
    };
    backend.cache = &cache_;
    backend.newReportScreen = [](std::string_view id, const std::string&, const std::string&) {
      return static_cast<Gtk::Widget*>(Gtk::make_managed<NotAvailablePage>(std::string(id)));
    };
    screen_ = Gtk::make_managed<GenomeExplorerScreen>(
        std::move(arguments),
        GenomeExplorerContext{
            std::move(backend), settings_, almanix_.context(),
            [this](Gtk::Widget&, std::string url) -> async::Task<void> {
              opened_.push_back(url);
              co_return;
            },
            [this](std::string suggested) -> async::Task<std::optional<std::string>> {
              // Plays the save dialog: notes the suggested name and answers with whatever
              // savePath_ holds at that moment, so one test can save to two places.
              suggested_ = suggested;
              co_return savePath_;
            }});
    shell_ = Gtk::make_managed<ui::Shell>(*screen_);
    shell_->snackbars().useTimers(snackbarTimers_);
    ui.show(*shell_);
    ui.pumpUntil([&] { return ui.findByName("explorer-headline") != nullptr; });
    ui.settle();
    return *screen_;
  }

  // Looks the label up afresh each time, because toggling a chip rebuilds the page.
  std::string headline() { return test::UiHarness::textOf(*ui.findByName("explorer-headline")); }

  void showsText(const std::string& text, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) {
    ui.pumpUntil([&] { return ui.findByText(text) != nullptr; }, file, line);
  }

  // Matches the start of the name, since what follows holds counts and positions that depend on
  // the data. Gives the first match, or null so that a caller can keep polling.
  Gtk::Widget* accessibleButton(const std::string& prefix) {
    for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
      if (w->get_accessible()->get_name().rfind(prefix, 0) == 0)
        return w;
    }
    return nullptr;
  }

  // Closes the top popup as Escape does.
  void closePopup() {
    ui.pressKey(GDK_KEY_Escape);
    ui.settle();
  }

  async::FakeClock clock_;
  GenomeResultCache cache_{clock_, nullptr};
  settings::InstallationSettings settings_;
  testing::AlmanixUiContext almanix_;
  GenomeFindingsResult result_;
  int loads_ = 0;
  std::vector<std::string> opened_;
  std::optional<std::string> savePath_;
  std::string suggested_;
  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers_;
  // Declared after the cache, settings and timers that the widgets use: members are destroyed in
  // reverse order, so the harness goes before them.
  test::UiHarness ui{1280, 900};
  GenomeExplorerScreen* screen_ = nullptr;
  ui::Shell* shell_ = nullptr;
};

TEST_F(GenomeExplorerScreenTest, MapWithChipsTheKaryogramsChromosomesAndKeyboardFilters) {
  open();
  EXPECT_EQ(headline(), "4 of your report SNPs on 2 chromosomes");
  EXPECT_NE(ui.findByText("Explore Your Genome"), nullptr);
  EXPECT_NE(ui.findByText("Matches reference"), nullptr);

  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Chromosome 1, 3 SNPs"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Chromosome Y, 0 SNPs"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "toggle button", "Nutrition (2)"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Open Histamine"));
  for (const auto& node : nodes) {
    if (node.role == "push button") {
      EXPECT_FALSE(node.name.empty()) << "every button has a name";
    }
  }

  // Space on a focused chip hides that panel; a finding read by carrier too stays.
  Gtk::Widget* chip = ui.findByName("source-chip-nutrition");
  ASSERT_NE(chip, nullptr);
  chip->grab_focus();
  ui.pressKey(GDK_KEY_space);
  ui.pumpUntil([&] { return headline() == "2 of your report SNPs on 2 chromosomes"; });
  // The chip is looked up again because the rebuilt page may hold a new widget in place of the one
  // that was pressed.
  EXPECT_EQ(ui.window().get_focus(), ui.findByName("source-chip-nutrition"))
      << "focus stays on the chip";
  EXPECT_TRUE(screen_->model().state().hidden.contains("nutrition"));

  ui.screenshot("genome_explorer_map.png");
  // Enter on a chromosome's button opens that chromosome.
  auto* navigator = ui::Navigator::of(*screen_);
  Gtk::Widget* chromosome = nullptr;
  for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
    if (w->get_accessible()->get_name() == "Chromosome 22, 1 SNP")
      chromosome = w;
  }
  ASSERT_NE(chromosome, nullptr);
  chromosome->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return navigator->depth() == 2; });
}

TEST_F(GenomeExplorerScreenTest, CoverageViewAndAReportThatReloadsOnReturn) {
  open();
  EXPECT_EQ(loads_, 1);
  ASSERT_TRUE(ui.click(*ui.findByText("Coverage", Role::toggle)));
  ui.pumpUntil([&] {
    return ui.findByText("4 of 4 report spots on your map have a reading in your data.") != nullptr;
  });
  const auto nodes = ui.accessibleNodes();
  // All four findings have letters, so the strand-ambiguous rs1805087 counts as read although it
  // has no variant count: 3 of 3 on chromosome 1.
  EXPECT_TRUE(test::UiHarness::hasAccessible(
      nodes, "push button", "Chromosome 1: 3 read, 0 no-call, 0 not added yet, 0 not unlocked"));
  ui.screenshot("genome_explorer_coverage.png");

  auto* navigator = ui::Navigator::of(*screen_);
  Gtk::Widget* openReport = ui.findByText("Open Histamine", Role::button);
  ASSERT_NE(openReport, nullptr);
  openReport->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return navigator->depth() == 2; });
  navigator->pop();
  // Back from a report, it reads again, and the chosen view stays.
  ui.pumpUntil([&] { return loads_ == 2; });
  ui.pumpUntil([&] { return ui.findByName("coverage-view") != nullptr; });
}

TEST_F(GenomeExplorerScreenTest, AFocusThatIsNotOnTheMapSaysSo) {
  // No finding has this rsid and no gene is given, so the message is the one outcome left.
  open("rs123");
  auto* host = ui::SnackbarHost::of(*screen_);
  ASSERT_NE(host, nullptr);
  ui.pumpUntil([&] { return host->currentText() == "rs123 is not placed on your map yet."; });
}

TEST_F(GenomeExplorerScreenTest, NothingLoadedShowsNoChips) {
  result_.findings.clear();
  result_.states = {{&sourceFor("nutrition"), ReportAvailability::notGenerated, {}, 0}};
  open();
  EXPECT_EQ(headline(), "Your genome map is waiting for its first report");
  EXPECT_EQ(ui.findByName("explorer-show"), nullptr);
  EXPECT_EQ(ui.findByName("explorer-surprise"), nullptr);
  const auto texts = ui.texts();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return text.starts_with("Add your Nutrition panel");
  }));
}

TEST_F(GenomeExplorerScreenTest, LayoutOfTheMap) {
  open();
  ui.auditLayout();
}

TEST_F(GenomeExplorerScreenTest, LayoutOfAChromosome) {
  open();
  screen_->openChromosome("1");
  auto* navigator = ui::Navigator::of(*screen_);
  ui.pumpUntil([&] { return dynamic_cast<ChromosomeScreen*>(navigator->top()); });
  // The audit needs the pins in place, and the page can be on top before they are there.
  ui.pumpUntil([&] { return accessibleButton("MTHFR") != nullptr; });
  ui.auditLayout();
}

TEST_F(GenomeExplorerScreenTest, ChromosomePinStackByKeyboardFindingSheetAndGeneView) {
  open();
  screen_->openChromosome("1");
  auto* navigator = ui::Navigator::of(*screen_);
  ui.pumpUntil([&] { return dynamic_cast<ChromosomeScreen*>(navigator->top()); });
  ui.settle();
  EXPECT_NE(ui.findByText("3 of your SNPs here"), nullptr);
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Zoom in"));
  Gtk::Widget* stack = nullptr;
  // The pin stack of MTHFR is a named button.
  ui.pumpUntil([&] { return (stack = accessibleButton("MTHFR")) != nullptr; });
  // The two MTHFR findings lie 1,902 bases apart and share one stack at this zoom. The label gives
  // the place of rs1801133, the finding whose sheet Enter then opens.
  EXPECT_EQ(stack->get_accessible()->get_name(), "MTHFR: 2 SNPs at 11,796,321");
  ui.screenshot("genome_explorer_chromosome.png");

  stack->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("finding-sheet") != nullptr; });
  showsText("rs1801133  \u00b7  chromosome 1 (1p36.22)  \u00b7  11,796,321");
  ui.screenshot("genome_explorer_finding_sheet.png");
  Gtk::Widget* all = ui.findByText("All 2 of your SNPs in MTHFR", Role::button);
  ASSERT_NE(all, nullptr);
  all->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("gene-summary") != nullptr; });
  // Panels are gathered over both findings: rs1801133 brings nutrition and carrier, rs1801131
  // nutrition again, which is named once. The variant counts 1 and 2 are both above 0, hence 2 of
  // them; the counts are not added up to 3.
  EXPECT_EQ(test::UiHarness::textOf(*ui.findByName("gene-summary")),
            "Your Nutrition and Carrier panels read 2 SNPs in MTHFR; you carry a variant at 2 of "
            "them.");
}

TEST_F(GenomeExplorerScreenTest, AStrandAmbiguousFindingsSheet) {
  open();
  // This is rs1805087 with A and T. Each is the other's complement, so the pair reads the same
  // from either strand and the letters cannot tell which one was used.
  screen_->openFinding(result_.findings.back());
  ui.pumpUntil([&] { return ui.findByName("finding-sheet") != nullptr; });
  EXPECT_NE(ui.findByText("Strand-ambiguous SNP", Role::any), nullptr);
  EXPECT_TRUE(test::UiHarness::textOf(*ui.findByName("genotype-note"))
                  .starts_with("Your letters can't be matched to a single DNA strand"));
}

TEST_F(GenomeExplorerScreenTest, SearchByKeyboardOpensTheGene) {
  open();
  auto* navigator = ui::Navigator::of(*screen_);
  // This widget looks like a field but acts as a button: Enter opens the search page, and typing
  // goes to that page's own field.
  Gtk::Widget* lookAlike = ui.findByName("explorer-search");
  ASSERT_NE(lookAlike, nullptr);
  lookAlike->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  GenomeSearchPage* page = nullptr;
  ui.pumpUntil([&] { return (page = dynamic_cast<GenomeSearchPage*>(navigator->top())); });
  ui.settle();
  ui.pumpUntil([&] { return ui.window().get_focus() == &page->field(); });
  ui.type(page->field(), "MTHFR");
  ui.pumpUntil([&] { return !page->hits().empty(); });
  // The gene has to lead the hits, because Enter without a selection opens the first one.
  EXPECT_TRUE(std::holds_alternative<GeneHit>(page->hits().front().hit));
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("gene-view") != nullptr; });
  // Depth 1 shows that the search page has closed and that the gene view is not a page of its own
  // on the navigator.
  EXPECT_EQ(navigator->depth(), 1u);
}

TEST_F(GenomeExplorerScreenTest, TourWithoutSexChromosomesShowsX) {
  open();
  auto* navigator = ui::Navigator::of(*screen_);
  Gtk::Widget* tour = ui.findByName("explorer-tour");
  ASSERT_NE(tour, nullptr);
  ASSERT_TRUE(tour->get_sensitive());
  tour->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("genome-tour") != nullptr; });
  // Next has the focus on every stop: Enter walks the tour by keyboard.
  while (test::UiHarness::textOf(*ui.findByName("tour-title")) != "X and Y") {
    // Each press waits for the position to change. Otherwise the loop could read the old title
    // again and press Enter once too often, going past the stop it looks for.
    const std::string at = test::UiHarness::textOf(*ui.findByName("tour-position"));
    ui.pressKey(GDK_KEY_Return);
    ui.pumpUntil([&] { return test::UiHarness::textOf(*ui.findByName("tour-position")) != at; });
  }
  // No finding is on X or Y, so the stop they share has to choose one by itself, and it opens X.
  ASSERT_TRUE(ui.click(*ui.findByName("tour-show")));
  ui.pumpUntil([&] {
    auto* chromosome = dynamic_cast<ChromosomeScreen*>(navigator->top());
    return chromosome != nullptr && chromosome->model().arguments().chrom == "X";
  });
}

TEST_F(GenomeExplorerScreenTest, ShareCardSavesATwiceAsWidePngOrSaysItCouldNot) {
  open();
  testing::TempDir folder;
  // The folder "missing" is never made, so writing the file fails.
  savePath_ = (folder.path() / "missing" / "card.png").string();
  screen_->share();
  ui.pumpUntil([&] { return ui.findByName("share-save") != nullptr; });
  ui.screenshot("genome_explorer_share.png");
  auto* host = ui::SnackbarHost::of(*screen_);
  ASSERT_TRUE(ui.click(*ui.findByName("share-save")));
  ui.pumpUntil([&] { return host->currentText() == "Could not save the image."; });
  EXPECT_EQ(suggested_, "my-genome-map.png");
  // The button is disabled during a save; a click before it is enabled again would do nothing.
  ui.pumpUntil([&] { return ui.findByName("share-save")->get_sensitive(); });

  // With its timer standing still, the failure message would otherwise stay up, so it is removed
  // before the second try.
  host->clear();
  savePath_ = (folder.path() / "card.png").string();
  ASSERT_TRUE(ui.click(*ui.findByName("share-save")));
  ui.pumpUntil([&] { return host->currentText() == "Saved to " + *savePath_; });
  std::ifstream png(*savePath_, std::ios::binary);
  // Enough of a PNG for its width: 8 bytes of signature, 4 of length and 4 of chunk type come
  // first, then the width in bytes 16 to 19, highest byte first. Unsigned bytes keep a sign from
  // spreading through the shifts.
  std::vector<unsigned char> head(24);
  png.read(reinterpret_cast<char*>(head.data()), 24);
  const unsigned width = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
  // 1080 is stored as the bytes 0, 0, 4, 56, and 4 * 256 + 56 = 1080.
  EXPECT_EQ(width, 1080u) << "the 540-wide card at twice its size";
}

TEST_F(GenomeExplorerScreenTest, SupplementsInWhatTendsToHelpOpenTheirCardsByKeyboard) {
  // A reference into result_, changed before open() so the loaded findings have the text too.
  GenomeFinding& helped = result_.findings.front();
  helped.rows.front().second = json::Json{
      {"Non-Pharmaceutical Actions", "Zinc with meals; cholecalciferol <b>in</b> winter."}};
  open();
  screen_->openFinding(helped);
  ui.pumpUntil([&] { return ui.findByName("finding-helps") != nullptr; });
  auto* helps = dynamic_cast<AlmanixAwareText*>(ui.findByName("finding-helps"));
  ASSERT_NE(helps, nullptr);
  ui.pumpUntil([&] { return !helps->detecting(); });
  // Zinc and cholecalciferol. The second is listed under the name Vitamin D3, not under the word
  // in the text.
  ASSERT_EQ(helps->references()->size(), 2u);
  EXPECT_EQ((*helps->references())[1].name, "Vitamin D3");
  EXPECT_EQ(std::string(helps->get_text()), "Zinc with meals; cholecalciferol <b>in</b> winter.")
      << "the report's text is shown as written, never read as markup";
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "label",
                                             std::string(helps->get_text())));

  helps->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  // Enter on the first mention opens its card.
  ui.pumpUntil([&] { return ui.findFirst<AlmanixCardSheet>() != nullptr; });
}

// ATK's "showing", which screen readers and the accessibility bus go by.
bool atkShowing(Gtk::Widget& widget) {
  // Comes with a reference of its own, which the unref below gives back.
  AtkStateSet* states = atk_object_ref_state_set(gtk_widget_get_accessible(widget.gobj()));
  const bool showing = atk_state_set_contains_state(states, ATK_STATE_SHOWING);
  g_object_unref(states);
  return showing;
}

// Whether any of the widget lies inside the scrolled window's visible area.
bool inView(Gtk::Widget& widget, Gtk::ScrolledWindow& scroller) {
  int x = 0;
  int y = 0;
  // Fails when the two widgets have no common window or are not realized; that counts as out of
  // view.
  if (!widget.translate_coordinates(scroller, 0, 0, x, y))
    return false;
  // Coordinates are relative to the scroller, and one visible pixel is enough: a button 40 high at
  // y = -30 ends at 10 and is in view, while at y = -40 it ends at 0 and is not.
  return y + widget.get_allocated_height() > 0 && y < scroller.get_allocated_height() &&
         x + widget.get_allocated_width() > 0 && x < scroller.get_allocated_width();
}

TEST_F(GenomeExplorerScreenTest, ChromosomeButtonsStayReachableAfterAChipRebuildsTheScrolledMap) {
  open();
  // Short enough that the page scrolls.
  ASSERT_TRUE(ui.resize(1000, 520));
  std::vector<Gtk::Widget*> chromosomes;
  const auto findChromosomes = [&] {
    // A rebuild leaves the old pointers stale, so the list is made anew on each call.
    chromosomes.clear();
    for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
      if (w->get_accessible()->get_name().rfind("Chromosome ", 0) == 0)
        chromosomes.push_back(w);
    }
  };
  findChromosomes();
  // The 22 numbered chromosomes, X and Y.
  ASSERT_EQ(chromosomes.size(), 24u);
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(
      chromosomes.front()->get_ancestor(Gtk::ScrolledWindow::get_type()));
  ASSERT_NE(scroller, nullptr);

  // The page scrolled down a little, then a chip toggled by keyboard rebuilds it.
  int x = 0;
  int firstRow = 0;
  ASSERT_TRUE(chromosomes.front()->translate_coordinates(*scroller, 0, 0, x, firstRow));
  // Measured with the page still at the top, so this puts the first row 100 pixels below the upper
  // edge: a row at 300 means scrolling to 200. GTK clamps the value to the page's range, which is
  // why the place reached is checked next.
  scroller->get_vadjustment()->set_value(firstRow - 100);
  ui.settle();
  ASSERT_GT(scroller->get_vadjustment()->get_value(), 60) << "the page scrolls";
  ui.findByName("source-chip-carrier")->grab_focus();
  ui.pressKey(GDK_KEY_space);
  ui.pumpUntil([&] { return headline() == "3 of your report SNPs on 1 chromosomes"; });
  ASSERT_GT(scroller->get_vadjustment()->get_value(), 60) << "the rebuild keeps the place";
  ui.settle();

  // A chromosome button is shown to screen readers exactly when it is in view.
  findChromosomes();
  ASSERT_EQ(chromosomes.size(), 24u);
  for (Gtk::Widget* button : chromosomes) {
    const bool visible = inView(*button, *scroller);
    // Checked both ways: a button out of view must not be announced as showing, and one in view
    // must be.
    EXPECT_EQ(atkShowing(*button), visible) << button->get_accessible()->get_name();
  }

  // Tab from the chip reaches a chromosome, which screen readers see as focused and showing.
  Gtk::Widget* focused = nullptr;
  // Bounded, so a focus that never arrives ends in the failed check below and not in an endless
  // loop.
  for (int presses = 0; presses < 40; ++presses) {
    ui.pressKey(GDK_KEY_Tab);
    focused = ui.window().get_focus();
    if (focused != nullptr && focused->get_accessible()->get_name().rfind("Chromosome ", 0) == 0)
      break;
  }
  ASSERT_NE(focused, nullptr);
  ASSERT_EQ(focused->get_accessible()->get_name().rfind("Chromosome ", 0), 0u)
      << focused->get_accessible()->get_name();
  ui.settle();
  EXPECT_TRUE(inView(*focused, *scroller)) << "the focused chromosome is scrolled into view";
  EXPECT_TRUE(atkShowing(*focused));
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button",
                                             std::string(focused->get_accessible()->get_name())));
}

}  // namespace
}  // namespace ov
