// The trait report screens in a real window: the histamine screen's states and controls, the gene
// table and its dialog, the SNP report screen and the heatmaps, each driven by keyboard at least
// once and read through its accessible tree.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/trait_reports/dual_heatmap_screen.h"
#include "app/trait_reports/heatmap_canvas.h"
#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "app/trait_reports/snp_report_screen.h"
#include "app/trait_reports/trait_report_screen.h"
#include "platform/assets/asset_bundle.h"
#include "platform/assets/install_paths.h"
#include "tests/app/trait_reports/fake_trait_backend.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_harness.h"
#include "ui/modal_layer.h"
#include "ui/navigator.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/square_button.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using test::Role;
using test::UiHarness;
// Ends each request key built in these tests. The fake backend's entry and the screen opened in
// open() must carry the same id, or the screen would not find the prepared report.
constexpr const char* kGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

using AccessibleNode = UiHarness::AccessibleNode;

// Every button a screen reader reaches has a name.
void expectNamedButtons(const std::vector<AccessibleNode>& nodes) {
  for (const AccessibleNode& node : nodes) {
    if (node.role == "push button") {
      // The list of all nodes goes into the failure message, so a nameless button can be placed by
      // its neighbours. EXPECT lets the loop go on, and one run reports each nameless button.
      std::string all;
      for (const AccessibleNode& n : nodes)
        all += n.role + " '" + n.name + "'\n";
      EXPECT_FALSE(node.name.empty()) << "a push button without a name in\n" << all;
    }
  }
}

// Puts a real window over a fake backend, scratch preferences and a temporary download folder. A
// test first fills backend_, then calls open() or shows a screen of its own, then drives it
// through ui. Work on the screens is asynchronous, so steps wait with pumpUntil for a visible
// result before they check the next thing.
class TraitViewsTest : public ::testing::Test {
 protected:
  // Opens an expandable entry as a keyboard user does: focus, Enter.
  bool expand(const std::string& title) {
    // Takes the first expander whose label equals the title exactly. The entry must be closed
    // beforehand, because Enter toggles an expander and the wait is for the open state. False
    // means that no such entry exists, which callers turn into a failure with ASSERT_TRUE.
    for (Gtk::Widget* w : ui.findAll({})) {
      auto* e = dynamic_cast<Gtk::Expander*>(w);
      if (e != nullptr && e->get_label() == title) {
        e->grab_focus();
        ui.pressKey(GDK_KEY_Return);
        ui.pumpUntil([&] { return e->get_expanded(); });
        return true;
      }
    }
    return false;
  }

  // Finds a button by its exact tooltip, which suits the view switches: their tooltip names the
  // view they lead to, so finding one also tells which view is shown now. Gives null when there is
  // no match.
  Gtk::Widget* withTooltip(const std::string& tooltip) {
    for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
      if (w->get_tooltip_text() == tooltip)
        return w;
    }
    return nullptr;
  }

  // Runs once before the first fixture object is built. The toolkit has to be ready by then, since
  // the fixture's ui member is constructed together with the fixture.
  static void SetUpTestSuite() { ui::initToolkit(); }

  // Prepares a finished report: the request record holds the paths, and the files are stored under
  // the same paths. Call it before open(), which waits for the screen's first fetch. The rows are
  // chosen for the exact texts, counts and colours that the tests below expect, so a change here
  // changes those too.
  void completedHistamine() {
    const std::string key = std::string("histamineV2_") + kGenome;
    const std::string folder = "reports/histamineV2/" + key + "/";
    backend_.requests[key] = {
        {"status", "completed"},
        {"recommendationsTableS3Key", folder + "recommendations_table_x.json"},
        {"baseTableS3Key", folder + "base.json"},
        {"explanationS3Key", folder + "explanations.txt"},
        {"holisticSummaryS3Key", folder + "summary.md"}};
    // The first row gives "60%" from the activity 0.6, and its intervention text is shown as "A,
    // B" once the "None specified." lead is cut. The second row has no Gene on purpose: it must
    // still appear in the table, and its dialog is titled "Details for Unknown".
    backend_.files[folder + "recommendations_table_x.json"] = R"([
      {"Gene":"AOC1","Category":"DAO Deficiency","Overall Gene Activity":0.6,
       "Non-Pharmaceutical Interventions, Supplements, Herbs, etc":"None specified. — A, B",
       "List of item names only for non-pharma items recommended":"Vitamin C; Quercetin"},
      {"Category":"Methylation","Overall Gene Activity":1.3,
       "List of item names only for non-pharma items recommended":"Zinc"}])";
    // Five variants, of which three are shown: the alleles "na" and "NONE" drop the second and
    // third rows. The reference "a" in lower case checks that letters are compared without regard
    // to case: in A/G only G then differs. AA against G differs twice, and AG against G once.
    backend_.files[folder + "base.json"] = R"([
      {"Category":"DAO Deficiency","Gene":"AOC1","rsid":"rs10156191","ALLELES":"A/G","ref_37":"a",
       "Heterozygous Effect":"one copy","Homozygous Effect":"two copies"},
      {"Category":"DAO Deficiency","Gene":"AOC1","rsid":"rs1049793","ALLELES":"na","ref_37":"C",
       "Heterozygous Effect":"x"},
      {"Category":"Gut","Gene":"HNMT","rsid":"rs11558538","ALLELES":"NONE","ref_37":"C",
       "Heterozygous Effect":"x"},
      {"Category":"Methylation","Gene":"MTHFR","rsid":"rs1801133","ALLELES":"AA","ref_37":"G",
       "Homozygous Effect":"two copies"},
      {"Category":"Methylation","Gene":"COMT","rsid":"rs4680","ALLELES":"AG","ref_37":"G",
       "Heterozygous Effect":"one copy"}])";
    // Despite the .txt name the content is a JSON object from gene to text. The key "Unknown"
    // serves the row without a gene, so the details dialog finds "about nothing".
    backend_.files[folder + "explanations.txt"] = R"({"Unknown":"about nothing"})";
    backend_.files[folder + "summary.md"] =
        "## DAO Deficiency\n**Bold** and [a link](https://x.test)\n";
  }

  // Shows the histamine screen inside a shell and returns once its first fetch is over. Without
  // withPdfs the context has no PDF kit and the two export tiles stay disabled, which the
  // completed report test checks.
  TraitReportScreen* open(const std::string& accountType = "Microarray", bool withPdfs = false) {
    TraitReportContext context{backend_, reports_,
                               [this](Gtk::Widget&, std::string url) -> async::Task<void> {
                                 // The address is only recorded, so no browser starts during a
                                 // test. The co_return below makes the lambda a coroutine, as its
                                 // Task return type requires.
                                 opened_.push_back(url);
                                 co_return;
                               }};
    if (withPdfs) {
      context.pdfKit.emplace(TraitPdfKit{fonts_, assets_, "www.orvanta.example", "help@x.test"});
      // Saved files go to the temporary folder, which also stands in for the application data
      // folder, so a test run leaves the user's own downloads alone.
      context.delivery = {
          {.downloads = downloads_.path(), .documents = {}, .appData = downloads_.path()},
          [this](std::filesystem::path file) -> async::Task<void> {
            // Takes the place of opening the file in a viewer. The export test waits on the length
            // of this list to learn that a save has finished.
            openedFiles_.push_back(file);
            co_return;
          }};
    }
    screen_ = Gtk::make_managed<TraitReportScreen>(TraitKind::histamine, kGenome, accountType,
                                                   std::move(context));
    shell_ = Gtk::make_managed<ui::Shell>(*screen_);
    ui.show(*shell_);
    // The controller's flag tells when the first fetch has ended, with or without a report. Only
    // then does settle() let the widgets catch up, so callers can check the state straight away.
    ui.pumpUntil([&] { return !screen_->controller().state().openingFetch; });
    ui.settle();
    return screen_;
  }

  // Answers the open name prompt: types `name` and presses Enter in its field.
  void answerPrompt(const std::string& name) {
    // The prompt appears some time after the tap, so its arrival is awaited first. The ASSERT
    // below leaves only this helper; the calling test goes on.
    ui.pumpUntil([&] { return ui.findByName("nickname-dialog") != nullptr; });
    // Takes the first text entry in the window, which relies on the prompt's field being found
    // before any other.
    auto* entry = ui.findFirst<Gtk::Entry>();
    ASSERT_NE(entry, nullptr);
    if (!name.empty())
      ui.type(*entry, name);
    // Keys go to the window's focus widget. With an empty name nothing has been typed into the
    // field, so the focus is set here in either case.
    entry->grab_focus();
    ui.pressKey(GDK_KEY_Return);
    // Returning only after the prompt has gone keeps a later answerPrompt() from finding this old
    // dialog.
    ui.pumpUntil([&] { return ui.findByName("nickname-dialog") == nullptr; });
  }

  // The PDF tests use the fonts and assets of the program itself, so the exported pages are laid
  // out with real glyph widths.
  pdf::FontProvider fonts_{assets::programAssetsDir() / "fonts"};
  assets::AssetBundle assets_{assets::programAssetsDir()};
  testing::TempDir downloads_;
  std::vector<std::filesystem::path> openedFiles_;
  // The next three members build on each other: the store feeds the asynchronous preferences, and
  // these feed the report list. Members are constructed in the order of declaration, so the order
  // must stay.
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  test::FakeTraitBackend backend_;
  std::vector<std::string> opened_;
  // Declared after the backend, the report list and the recording lists, so it is destroyed before
  // them. Moved above them, it could leave widgets that refer to members already gone. The width
  // of 1000 is also what the tile width of 150 is checked at.
  UiHarness ui{1000, 900};
  // Set by open() and null until then. Both widgets are managed by GTK, so the fixture must not
  // delete them.
  TraitReportScreen* screen_ = nullptr;
  ui::Shell* shell_ = nullptr;
};

TEST_F(TraitViewsTest, PdfExportsPromptPreviewAndSaveNewFiles) {
  completedHistamine();
  open("WGS", true);
  ASSERT_TRUE(screen_->controller().showsReport());
  std::vector<ui::SquareButton*> tiles;
  for (Gtk::Widget* w : ui.findAll({}))
    if (auto* tile = dynamic_cast<ui::SquareButton*>(w))
      tiles.push_back(tile);
  ASSERT_EQ(tiles.size(), 4u);
  // Tile 2 exports the holistic summary and tile 3 the SNP tables, as the flags checked further
  // down show. Both are enabled here because open() was given the PDF kit.
  ASSERT_TRUE(tiles[2]->get_sensitive());
  ASSERT_TRUE(tiles[3]->get_sensitive());
  auto* navigator = ui::Navigator::of(*screen_);
  ASSERT_NE(navigator, nullptr);
  // The preview is a page on the navigator, so an unchanged depth later proves that none was
  // opened.
  const std::size_t depth = navigator->depth();

  // A blank nickname ends the export without a preview or a message.
  tiles[3]->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  // Spaces alone count as no name. The settle() after it gives a wrongly started export time to
  // show itself before the depth is compared.
  answerPrompt("   ");
  ui.settle();
  EXPECT_EQ(navigator->depth(), depth);
  EXPECT_FALSE(screen_->pdfExports()->generatingSnpPdf());

  // A name: the preview opens; a second tap meanwhile does nothing.
  tiles[3]->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  answerPrompt("  Jo Doe ");
  ui.pumpUntil([&] { return ui.findFirst<PdfPreviewPage>() != nullptr; });
  // The flag covers the time the preview is open, not just the making of the document: it clears
  // only after the pop further down.
  EXPECT_TRUE(screen_->pdfExports()->generatingSnpPdf());
  EXPECT_NE(ui.findByText("Histamine PDF Preview"), nullptr);
  auto* page = ui.findFirst<PdfPreviewPage>();
  // The number of pages follows from the content and its layout, so a change to the fixture's rows
  // or to the fonts can move it.
  EXPECT_EQ(page->preview().pageCount(), 6);
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Save PDF"));
  expectNamedButtons(nodes);
  std::cout << "screenshot " << ui.screenshot("trait_snp_pdf_preview.png") << "\n";

  // Two saves give two files; neither replaces the other.
  ASSERT_TRUE(ui.click(*page->preview().saveButton()));
  // Saving runs asynchronously. Waiting for the first file before the second save keeps the order
  // of the two paths certain.
  ui.pumpUntil([&] { return openedFiles_.size() == 1; });
  page->preview().saveButton()->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return openedFiles_.size() == 2; });
  EXPECT_EQ(openedFiles_[0], downloads_.path() / "Orvanta_Histamine_Gene_SNP_Tables.pdf");
  // The name is already taken, so " (2)" goes in before the extension.
  EXPECT_EQ(openedFiles_[1], downloads_.path() / "Orvanta_Histamine_Gene_SNP_Tables (2).pdf");
  // The lower bound rules out an empty or barely started file. Equal sizes then show that the
  // second save wrote as much as the first.
  EXPECT_TRUE(std::filesystem::file_size(openedFiles_[0]) > 1000);
  EXPECT_EQ(std::filesystem::file_size(openedFiles_[0]),
            std::filesystem::file_size(openedFiles_[1]));
  navigator->pop();
  ui.pumpUntil([&] { return !screen_->pdfExports()->generatingSnpPdf(); });
  ASSERT_NE(ui::SnackbarHost::of(*screen_), nullptr);
  // Removes what the saves may have left on show, so the message awaited below belongs to the
  // failing export.
  ui::SnackbarHost::of(*screen_)->clear();

  // A holistic summary that answers 404: the error, no preview, the flag cleared.
  backend_.files.erase(std::string("reports/histamineV2/histamineV2_") + kGenome + "/summary.md");
  tiles[2]->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  answerPrompt("Jo");
  // Both conditions are needed: the flag is also clear before the export starts, and the message
  // alone would not show that the tile is free again.
  ui.pumpUntil([&] {
    return !screen_->pdfExports()->generatingHolisticPdf() &&
           ui.findByText("Error generating holistic summary PDF");
  });
  EXPECT_EQ(navigator->depth(), depth);
}

TEST_F(TraitViewsTest, RequestCardForANewReportAndCreateByKeyboard) {
  open("Microarray");
  EXPECT_NE(ui.findByText("Histamine Panel"), nullptr);
  EXPECT_NE(ui.findByText("Microarray report processing may take 12–48 hours due to Deep Archive "
                          "retrieval."),
            nullptr);
  // With no request in the backend there is no status to tell, so the status line must be missing
  // and the create button present.
  EXPECT_EQ(ui.findByName("report-status"), nullptr);
  Gtk::Widget* create = ui.findByText("Create my Histamine Panel", Role::button);
  ASSERT_NE(create, nullptr);
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Create my Histamine Panel"));
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Refresh Report"));
  expectNamedButtons(nodes);

  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  // The controller changes before the widgets do, so settle() follows before the card's texts are
  // read.
  ui.pumpUntil([&] { return screen_->controller().inProgressHere(); });
  ui.settle();
  // One press of Enter sends exactly one request. The button is then gone, which keeps the user
  // from asking for the same report twice.
  EXPECT_EQ(backend_.creates.size(), 1u);
  EXPECT_EQ(ui.findByText("Create my Histamine Panel", Role::button), nullptr);
  EXPECT_NE(ui.findByText("Report Status: pending"), nullptr);
  std::cout << "screenshot " << ui.screenshot("trait_request_pending.png") << "\n";
}

TEST_F(TraitViewsTest, CompletedReportTilesSummaryTableAccordionAndDetails) {
  completedHistamine();
  open("WGS");
  ASSERT_TRUE(screen_->controller().showsReport());
  ui.pumpUntil([&] { return ui.findByText("DAO Deficiency") != nullptr; });
  std::vector<ui::SquareButton*> tiles;
  for (Gtk::Widget* w : ui.findAll({}))
    if (auto* tile = dynamic_cast<ui::SquareButton*>(w))
      tiles.push_back(tile);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_TRUE(tiles[0]->get_sensitive());   // Heatmaps
  EXPECT_TRUE(tiles[1]->get_sensitive());   // SNP Report
  EXPECT_FALSE(tiles[2]->get_sensitive());  // the PDFs come later
  EXPECT_FALSE(tiles[3]->get_sensitive());
  EXPECT_EQ(tiles[0]->get_allocated_width(), 150);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("trait_completed_summary.png") << "\n";

  // Width 500: tiles of (500 - 42) / 2 = 229 in two rows.
  ASSERT_TRUE(ui.resize(500, 900));
  ui.pumpUntil([&] { return tiles[0]->get_allocated_width() == 229; });
  ui.settle();
  // An equal y means the same row and a greater y a lower one, so tile 2 starts the second row.
  EXPECT_EQ(tiles[1]->get_allocation().get_y(), tiles[0]->get_allocation().get_y());
  EXPECT_GT(tiles[2]->get_allocation().get_y(), tiles[0]->get_allocation().get_y());
  // Back to the first width, so the steps below do not run in the narrow layout.
  ASSERT_TRUE(ui.resize(1000, 900));

  // The summary section opens to its Markdown; a web link goes to the browser hook.
  ASSERT_TRUE(expand("DAO Deficiency"));
  ui.pumpUntil([&] { return ui.findFirst<ui::MarkdownView>() != nullptr; });
  // The summary file is split at its "##" headings: the heading became the title of the entry, and
  // only the text under it is in the document. The marks for bold and the link's address are not
  // part of the text.
  EXPECT_EQ(ui.findFirst<ui::MarkdownView>()->document().text(), "Bold and a link");

  // Gene Table, then accordion from the title bar; the choice survives the summary.
  ASSERT_TRUE(ui.click(*ui.findByText("Gene Table")));
  ui.pumpUntil([&] { return screen_->showsGeneTable(); });
  Gtk::Widget* toAccordion = withTooltip("Switch to Accordion View");
  ASSERT_NE(toAccordion, nullptr);
  ASSERT_TRUE(ui.click(*toAccordion));
  // The switch is awaited before leaving the gene table, so the later check really tests that the
  // choice was kept.
  ui.pumpUntil([&] { return screen_->accordionView(); });
  ASSERT_TRUE(ui.click(*ui.findByText("Holistic Summary")));
  ui.pumpUntil([&] { return !screen_->showsGeneTable(); });
  ASSERT_TRUE(ui.click(*ui.findByText("Gene Table")));
  ui.pumpUntil([&] { return ui.findByText("Sort by: ") != nullptr; });
  EXPECT_TRUE(screen_->accordionView());

  // The accordion entry of AOC1 shows the intervention list without "None specified."
  ASSERT_TRUE(expand("AOC1"));
  ui.pumpUntil([&] { return ui.findByText("A, B") != nullptr; });
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("trait_gene_accordion.png") << "\n";

  // The table: Enter on the row without a gene opens "Details for Unknown".
  ASSERT_NE(withTooltip("Switch to Table View"), nullptr);
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Table View")));
  ui.pumpUntil([&] { return ui.findByName("gene-data-table") != nullptr; });
  auto* table = dynamic_cast<ui::SortableTable*>(ui.findByName("gene-data-table"));
  ASSERT_NE(table, nullptr);
  // The row without a gene counts as well. Column 0 holds the category and column 3 the activity
  // as a percentage: 0.6 becomes "60%".
  ASSERT_EQ(table->rowCount(), 2u);
  EXPECT_EQ(table->shownText(0, 0), "DAO Deficiency");
  EXPECT_EQ(table->shownText(0, 3), "60%");
  ui.settle();
  // is_focus, not has_focus: the key goes to the window's focus widget whether or not the
  // display has made the window active.
  table->view().grab_focus();
  // Tree paths count from 0, so "1" is the second row, the one for Methylation without a gene.
  table->view().set_cursor(Gtk::TreePath("1"));
  ui.pumpUntil([&] { return table->view().is_focus(); });
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByText("Details for Unknown") != nullptr; });
  EXPECT_NE(ui.findByText("about nothing"), nullptr);
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Close"));
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("trait_gene_details.png") << "\n";
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return ui.findByText("Details for Unknown") == nullptr; });
}

TEST_F(TraitViewsTest, SnpReportScreenRowsChipsAndSorting) {
  completedHistamine();
  open();
  ui.pumpUntil([&] { return ui.findByText("SNP Report") != nullptr; });
  auto* navigator = ui::Navigator::of(*screen_);
  ASSERT_NE(navigator, nullptr);
  // The screen is pushed directly and not through its tile. Its path has to match the base.json
  // path of the fixture exactly.
  auto* snp = Gtk::make_managed<SnpReportScreen>(
      "Histamine SNP Report",
      "reports/histamineV2/histamineV2_" + std::string(kGenome) + "/base.json", backend_);
  navigator->push(*snp);
  ui.pumpUntil([&] { return !snp->isLoading(); });
  ui.settle();
  // The accordion first: two shown variants (AOC1 heterozygous, COMT heterozygous, MTHFR both).
  EXPECT_NE(ui.findByText("Sort by: "), nullptr);
  EXPECT_NE(ui.findByText("AOC1 · rs10156191"), nullptr);
  EXPECT_EQ(ui.findByText("AOC1 · rs1049793"), nullptr);   // "na"
  EXPECT_EQ(ui.findByText("HNMT · rs11558538"), nullptr);  // "NONE"
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "push button", "Sort ascending"));
  expectNamedButtons(nodes);

  // The table by keyboard from the title bar's switch.
  Gtk::Widget* toTable = withTooltip("Switch to Table View");
  ASSERT_NE(toTable, nullptr);
  // The switch is pressed with Space here, while other tests use Enter; a focused GTK button
  // answers to both.
  toTable->grab_focus();
  ui.pressKey(GDK_KEY_space);
  ui.pumpUntil([&] { return !snp->accordionView(); });
  ui.settle();
  // The letters are sorted because only which alleles are marked matters here, not the order in
  // which the widgets are found.
  std::vector<std::string> chips;
  for (Gtk::Widget* chip : ui.findAll({.name = "allele-chip"}))
    chips.push_back(UiHarness::textOf(*chip));
  std::sort(chips.begin(), chips.end());
  // G of AOC1 (reference "a"), A of COMT, both A of MTHFR.
  EXPECT_EQ(chips, (std::vector<std::string>{"A", "A", "A", "G"}));
  // The two alleles equal to their reference stay plain: the A of AOC1 and the G of COMT.
  EXPECT_EQ(ui.findAll({.name = "allele-plain"}).size(), 2u);
  EXPECT_FALSE(ui.findAll({.name = "snp-row-even"}).empty());
  EXPECT_FALSE(ui.findAll({.name = "snp-row-odd"}).empty());
  // Every cell's text stands clear of the cell's border.
  for (Gtk::Widget* cell : ui.findAll({.name = "snp-row-even"})) {
    Gtk::Widget* content = dynamic_cast<Gtk::Bin*>(cell)->get_child();
    int x = 0, y = 0;
    // Gives the content's top left corner in the cell's own coordinates, so x and y are the left
    // and top gaps. The right gap is what remains of the cell's width after x and the content's
    // width.
    ASSERT_TRUE(content->translate_coordinates(*cell, 0, 0, x, y));
    EXPECT_GE(x, 4);
    EXPECT_GE(y, 4);
    EXPECT_GE(cell->get_allocated_width() - x - content->get_allocated_width(), 4);
  }
  std::cout << "screenshot " << ui.screenshot("snp_report_table.png") << "\n";

  // The first click on a column sorts upwards: AOC1, COMT, MTHFR. The second click on the same
  // column turns the order round, so MTHFR comes first.
  ASSERT_TRUE(ui.click(*snp->headings()[2]));  // Gene, new: ascending
  EXPECT_EQ(snp->sortColumnIndex(), 2);
  EXPECT_TRUE(snp->sortAscending());
  EXPECT_EQ(snp->rows().front()["Gene"], "AOC1");
  ASSERT_TRUE(ui.click(*snp->headings()[2]));  // again: descending
  EXPECT_FALSE(snp->sortAscending());
  EXPECT_EQ(snp->rows().front()["Gene"], "MTHFR");
}

TEST_F(TraitViewsTest, EmptySnpReportShowsTheSortRowAndTheDisclaimer) {
  // An empty list is a valid report. The screen stands alone in a shell here, so no request record
  // is needed and open() is not used.
  backend_.files["reports/x/empty.json"] = "[]";
  auto* snp =
      Gtk::make_managed<SnpReportScreen>("Skincare SNP Report", "reports/x/empty.json", backend_);
  ui.show(*Gtk::make_managed<ui::Shell>(*snp));
  ui.pumpUntil([&] { return !snp->isLoading(); });
  ui.settle();
  EXPECT_NE(ui.findByText("Sort by: "), nullptr);
  EXPECT_NE(ui.findByText("This report is for informational purposes only and is not intended to "
                          "diagnose, treat or cure any disease or condition."),
            nullptr);
  // The container must exist and be empty: the report has loaded and simply has no entries.
  auto* entries = dynamic_cast<Gtk::Container*>(ui.findByName("snp-entries"));
  ASSERT_NE(entries, nullptr);
  EXPECT_TRUE(entries->get_children().empty());
}

TEST_F(TraitViewsTest, HeatmapTabsCellsTipsAndAnEmptyTab) {
  // Two rows for one gene. Both name Zinc, so the later row has to win for that cell, and the
  // first list mixes ";", "," and a line break as separators. Neither row has pharma items, which
  // leaves the second tab empty.
  const std::vector<Json> rows = {
      {{"Gene", "AOC1"},
       {"Overall Gene Activity", 0.4},
       {"Gene Ranking", 2},
       {"List of item names only for non-pharma items recommended", "Vitamin C; Quercetin,\nZinc"}},
      {{"Gene", "AOC1"},
       {"Overall Gene Activity", 1.5},
       {"List of item names only for non-pharma items recommended", "Zinc"}}};
  auto* screen = Gtk::make_managed<DualHeatmapScreen>(rows, kColumnDisplayNames,
                                                      kNonPharmaItemsLabel, kPharmaItemsLabel);
  ui.show(*Gtk::make_managed<ui::Shell>(*screen));
  ui.settle();
  // The items are split, trimmed, sorted and listed once each, although Zinc occurs in both rows.
  EXPECT_EQ(screen->nonPharma().interventions,
            (std::vector<std::string>{"Quercetin", "Vitamin C", "Zinc"}));
  HeatmapCanvas* canvas = screen->canvas(0);
  ASSERT_NE(canvas, nullptr);
  // Keyboard: right twice to Zinc, Enter tells the later row's value.
  canvas->grab_focus();
  ui.pressKey(GDK_KEY_Right);
  ui.pressKey(GDK_KEY_Right);
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return !canvas->shownTip().empty(); });
  // The value fits the distance of the activity from 1: 1.5 gives 0.50. For Quercetin below, 0.4
  // is 0.6 away, and the ranking of 2 halves that to 0.30.
  EXPECT_EQ(canvas->shownTip(), "AOC1\nZinc\n0.50");
  // A click on the first cell.
  ASSERT_TRUE(ui.clickAt(*canvas, 6, 6));
  // The tip for Zinc is still up, so waiting for a tip that is merely not empty would end at once.
  // The wait is for the new text.
  ui.pumpUntil([&] { return canvas->shownTip() == "AOC1\nQuercetin\n0.30"; });
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("heatmap_non_pharma.png") << "\n";
  const auto nodes = ui.accessibleNodes();
  // The tab's name has a non-breaking hyphen; an ordinary one would not match.
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "page tab", "Non‑Pharma"));
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "page tab", "Pharma"));

  // The pharma tab has no items: it says so instead of loading for ever.
  screen->tabs().set_current_page(1);
  ui.settle();
  EXPECT_NE(ui.findByText("No interventions to show."), nullptr);
}

TEST_F(TraitViewsTest, TheFirstEscapeClosesOnlyTheHeatmapTip) {
  const std::vector<Json> rows = {
      {{"Gene", "AOC1"},
       {"Overall Gene Activity", 0.4},
       {"List of item names only for non-pharma items recommended", "Zinc"}}};
  // A plain box is the first page, so the heatmap lies at depth 2 and a closing by Escape shows up
  // as depth 1.
  auto* shell = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
  ui.show(*shell);
  auto* screen = Gtk::make_managed<DualHeatmapScreen>(rows, kColumnDisplayNames,
                                                      kNonPharmaItemsLabel, kPharmaItemsLabel);
  shell->navigator().push(*screen);
  ui.settle();
  HeatmapCanvas* canvas = screen->canvas(0);
  ASSERT_NE(canvas, nullptr);
  canvas->grab_focus();
  // No arrow key is needed: the only cell is the one the keyboard starts on.
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return !canvas->shownTip().empty(); });
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return canvas->shownTip().empty(); });
  // If the first Escape also closed the page, that could happen a little later. Settling first
  // lets the depth check catch it.
  ui.settle();
  EXPECT_EQ(shell->navigator().depth(), 2u);
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return shell->navigator().depth() == 1u; });
}

TEST_F(TraitViewsTest, LayoutOfACompletedReport) {
  completedHistamine();
  open("WGS");
  // The category comes from the loaded report, so its text shows that the audit looks at the
  // filled screen and not at a loading state.
  ui.pumpUntil([&] { return ui.findByText("DAO Deficiency") != nullptr; });
  ui.auditLayout();
}

// An earlier generation's report brings the card that offers the new one, teal on pale teal.
TEST_F(TraitViewsTest, LayoutOfTheNewGenerationPromotion) {
  // The key starts with "histamine_" and not "histamineV2_", so only the earlier generation has a
  // finished report.
  backend_.requests[std::string("histamine_") + kGenome] = {{"status", "completed"}};
  open("Microarray");
  // The card can be found by name while it is hidden, so its visibility is checked too before the
  // audit.
  ui.pumpUntil([&] {
    Gtk::Widget* promotion = ui.findByName("v2-promotion");
    return promotion != nullptr && promotion->is_visible();
  });
  ui.auditLayout();
}

}  // namespace
}  // namespace ov
