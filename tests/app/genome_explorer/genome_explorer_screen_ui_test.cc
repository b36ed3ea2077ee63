// The explorer screen in a real window with the shipped GRCh38 reference and made-up findings:
// intro, chips by keyboard, the karyogram's named chromosomes, coverage, status cards, a link's
// focus message and reloads after a report screen.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/genome_explorer/genome_explorer_screen.h"
#include "app/genome_explorer/karyogram_view.h"
#include "app/widgets/not_available_page.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/fake_clock.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::Role;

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

const std::shared_ptr<const GenomeReference>& shippedReference() {
  static const auto reference = std::make_shared<const GenomeReference>(
      GenomeReference::fromAssets(assets::AssetBundle(testing::sourceDir() / "assets")));
  return reference;
}

class GenomeExplorerScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  GenomeExplorerScreenTest() {
    result_.findings = {finding("rs1801133", "1", 11796321, "MTHFR", 1, {"nutrition", "carrier"}),
                        finding("rs1801131", "1", 11794419, "MTHFR", 2, {"nutrition"}),
                        finding("rs4680", "22", 19963748, "COMT", 0, {"carrier"})};
    result_.states = {{&sourceFor("histamineV2"), ReportAvailability::notGenerated, {}, 0},
                      {&sourceFor("nutrition"), ReportAvailability::loaded, {}, 2},
                      {&sourceFor("carrier"), ReportAvailability::loaded, {}, 2}};
  }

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
        GenomeExplorerContext{std::move(backend), settings_,
                              [this](Gtk::Widget&, std::string url) -> async::Task<void> {
                                opened_.push_back(url);
                                co_return;
                              }});
    shell_ = Gtk::make_managed<ui::Shell>(*screen_);
    ui.show(*shell_);
    EXPECT_TRUE(ui.pumpUntil([&] { return ui.findByName("explorer-headline") != nullptr; }));
    ui.settle();
    return *screen_;
  }

  std::string headline() { return test::UiHarness::textOf(*ui.findByName("explorer-headline")); }

  async::FakeClock clock_;
  GenomeResultCache cache_{clock_, nullptr};
  settings::InstallationSettings settings_;
  GenomeFindingsResult result_;
  int loads_ = 0;
  std::vector<std::string> opened_;
  test::UiHarness ui{1280, 900};
  GenomeExplorerScreen* screen_ = nullptr;
  ui::Shell* shell_ = nullptr;
};

TEST_F(GenomeExplorerScreenTest, MapWithChipsTheKaryogramsChromosomesAndKeyboardFilters) {
  open();
  EXPECT_EQ(headline(), "3 of your report SNPs on 2 chromosomes");
  EXPECT_NE(ui.findByText("Explore Your Genome"), nullptr);
  EXPECT_NE(ui.findByText("Matches reference"), nullptr);

  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Chromosome 1, 2 SNPs"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Chromosome Y, 0 SNPs"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "toggle button", "Nutrition (2)"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Open Histamine"));
  for (const auto& node : nodes) {
    if (node.role == "push button")
      EXPECT_FALSE(node.name.empty()) << "every button has a name";
  }

  // Space on a focused chip hides that panel; a finding read by carrier too stays.
  Gtk::Widget* chip = ui.findByName("source-chip-nutrition");
  ASSERT_NE(chip, nullptr);
  chip->grab_focus();
  ui.pressKey(GDK_KEY_space);
  ASSERT_TRUE(ui.pumpUntil([&] { return headline() == "2 of your report SNPs on 2 chromosomes"; }))
      << headline();
  EXPECT_TRUE(ui.findByName("source-chip-nutrition")->has_focus()) << "focus stays on the chip";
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
  ASSERT_TRUE(ui.pumpUntil([&] { return navigator->depth() == 2; }));
}

TEST_F(GenomeExplorerScreenTest, CoverageViewAndAReportThatReloadsOnReturn) {
  open();
  EXPECT_EQ(loads_, 1);
  ASSERT_TRUE(ui.click(*ui.findByText("Coverage", Role::toggle)));
  ASSERT_TRUE(ui.pumpUntil([&] {
    return ui.findByText("3 of 3 report spots on your map have a reading in your data.") != nullptr;
  }));
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button",
                            "Chromosome 1: 2 read, 0 no-call, 0 not added yet, 0 not unlocked"));
  ui.screenshot("genome_explorer_coverage.png");

  auto* navigator = ui::Navigator::of(*screen_);
  Gtk::Widget* openReport = ui.findByText("Open Histamine", Role::button);
  ASSERT_NE(openReport, nullptr);
  openReport->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return navigator->depth() == 2; }));
  navigator->pop();
  ASSERT_TRUE(ui.pumpUntil([&] { return loads_ == 2; })) << "back from a report reads again";
  EXPECT_TRUE(ui.pumpUntil([&] { return ui.findByName("coverage-view") != nullptr; }))
      << "the chosen view stays";
}

TEST_F(GenomeExplorerScreenTest, AFocusThatIsNotOnTheMapSaysSo) {
  open("rs123");
  auto* host = ui::SnackbarHost::of(*screen_);
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(
      ui.pumpUntil([&] { return host->currentText() == "rs123 is not placed on your map yet."; }));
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

}  // namespace
}  // namespace ov
