// The histamine and skincare reports from the hub to their results, against the dev cloud, driven
// in-process as a person would: the request is created, the job simulator moves it on and
// "Refresh Report" follows it to the summary, the gene table, the details, the SNP report and the
// heatmaps; a skincare report that completed meanwhile asks before it is overwritten; the
// Pinnacor panel from creation to its table, details and saved PDF; the histamine PDFs saved.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/pinnacor/pinnacor_report_screen.h"
#include "app/services/active_reports.h"
#include "app/trait_reports/dual_heatmap_screen.h"
#include "app/trait_reports/heatmap_canvas.h"
#include "app/trait_reports/pdf/pdf_export_flow.h"
#include "app/trait_reports/snp_report_screen.h"
#include "app/trait_reports/trait_report_backend.h"
#include "app/trait_reports/trait_report_screen.h"
#include "platform/http/client.h"
#include "tests/e2e/reports/pdf_hub_test.h"

namespace ov {
namespace {

using json::Json;
using test::Role;

constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

// Gives each test a cloud without report requests for this genome: those of the types in kTypes
// are deleted before and after it. The tests then play both sides, the person through the screen
// and the cloud's job through advance().
class TraitReportsE2eTest : public PdfReportHubTest {
 protected:
  void SetUp() override {
    // Saved PDFs go into a Downloads folder of the test's own.
    PdfReportHubTest::SetUp();
    // A run that broke off may have left requests behind, and with one present a screen might not
    // start at its "Create my ... Panel" step, which the tests wait for first.
    for (const char* type : kTypes)
      forget(type);
  }

  void TearDown() override {
    // Runs before the base class takes its part down, and also after a failed assertion, so a test
    // that stops halfway leaves no request for the next one.
    for (const char* type : kTypes)
      forget(type);
    PdfReportHubTest::TearDown();
  }

  // A panel added to these tests needs its type here, or its requests outlive the test that made
  // them.
  static constexpr const char* kTypes[] = {"histamineV2", "skincareV2", "pinnacor"};

  // The file a save message names, once it says so: `lead` + the Downloads path + `name`...
  std::filesystem::path savedFile(const std::string& lead, const std::string& name) {
    // `name` may be just the start of the file name, since the comparison below looks only at how
    // the text begins.
    const std::string prefix = lead + (downloads_ / name).string();
    std::filesystem::path saved;
    ui.pumpUntil([&] {
      for (const auto& text : ui.texts()) {
        if (text.rfind(prefix, 0) == 0) {
          // Cuts the path out, from the end of the lead to the end of the first ".pdf". For "Saved
          // to /d/a.pdf" the lead has 9 characters and ".pdf" is found at 13, so 13 + 4 - 9 = 8
          // characters are taken: "/d/a.pdf".
          saved = text.substr(lead.size(), text.find(".pdf") + 4 - lead.size());
          return true;
        }
      }
      return false;
    });
    return saved;
  }

  // A missing or shorter file leaves zero bytes in the string, so the comparison with "%PDF", the
  // signature a PDF starts with, fails as an ordinary expectation instead of throwing.
  static std::string firstBytes(const std::filesystem::path& file) {
    std::string head(4, '\0');
    std::ifstream(file, std::ios::binary).read(head.data(), 4);
    return head;
  }

  // For example "pinnacor_8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02". The same key finds the job in
  // reports() and names the request in the control calls.
  static std::string key(const std::string& type) { return type + "_" + kImputedGenome; }
  // The application's own list of report jobs, as its screens use it.
  ActiveReports& reports() { return root_->services().activeReports; }

  // The answer is dropped, unlike in advance(): having nothing to delete is the usual case in
  // SetUp and must not fail the test.
  void forget(const std::string& type) {
    run(http_.send(http::Request::del(
        testing::DevCloud::control("/report-requests?report_custID=" + key(type)))));
  }
  // Plays the cloud's job by setting the status of an existing request. The screen is not told:
  // the tests press "Refresh Report" afterwards, or let a press of the create button run into the
  // finished report.
  void advance(const std::string& type, const std::string& status) {
    http::Request request =
        http::Request::post(testing::DevCloud::control("/report-requests/advance"));
    request.setJson({{"report_custID", key(type)}, {"status", status}});
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }

  // Finds a button that is known by its tooltip, such as the view switch, whose tooltip names the
  // view it leads to. Gives the first match in the harness's order, or null.
  Gtk::Widget* withTooltip(const std::string& tooltip) {
    for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
      if (w->get_tooltip_text() == tooltip)
        return w;
    }
    return nullptr;
  }

  void shot(const std::string& name) {
    ui.settle();
    std::cout << "screenshot " << ui.screenshot(name) << "\n";
  }

  // Signed in, the imputed genome's hub, then its tile's screen.
  TraitReportScreen* openPanel(const std::string& title) {
    // EXPECT_ instead of ASSERT_, because ASSERT_ returns without a value and so compiles only in
    // a void function. The steps therefore go on after a failure, and the check of the top screen
    // below is what stops them.
    EXPECT_NO_FATAL_FAILURE(signIn());
    EXPECT_NO_FATAL_FAILURE(openAccounts());
    if (dynamic_cast<AccountsScreen*>(navigator().top()) == nullptr)
      return nullptr;
    EXPECT_NO_FATAL_FAILURE(openGenome(kImputedGenome));
    EXPECT_NO_FATAL_FAILURE(openTile<TraitReportScreen>(title));
    return dynamic_cast<TraitReportScreen*>(navigator().top());
  }

  // "Refresh Report" until the screen shows the status.
  void refreshUntil(TraitReportScreen& screen, const std::string& status) {
    Gtk::Widget* refresh = ui.findByText("Refresh Report", Role::button);
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(ui.click(*refresh));
    // `!` binds tighter than `==`, so the second line compares "not busy" with "status is
    // completed". For "completed" the screen must have stopped being busy; for "restoring" the
    // right side is false, so the screen must still be busy, as it is while a job is being
    // followed.
    ui.pumpUntil([&] {
      return screen.controller().state().reportStatus == status &&
             !screen.controller().state().busy == (status == "completed");
    });
  }

  http::Client http_;
};

TEST_F(TraitReportsE2eTest, HistamineFromCreationToResults) {
  TraitReportScreen* screen = openPanel("Histamine Panel");
  ASSERT_NE(screen, nullptr);
  waitForText("Histamine Panel V2 Now Available!");
  shot("e2e_histamine_request.png");

  // Create by keyboard.
  Gtk::Widget* create = ui.findByText("Create my Histamine Panel", Role::button);
  ASSERT_NE(create, nullptr);
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("Report Status: pending");
  EXPECT_EQ(ui.findByText("Create my Histamine Panel", Role::button), nullptr);
  EXPECT_TRUE(run(reports().find(key("histamineV2"))).has_value());
  shot("e2e_histamine_pending.png");

  // The statuses on the way to the result, each set on the cloud first and then fetched by a
  // refresh. The screen must stay busy through all of them; refreshUntil() checks that together
  // with the status.
  for (const std::string status : {"restoring", "processing", "pending_summary"}) {
    advance("histamineV2", status);
    ASSERT_NO_FATAL_FAILURE(refreshUntil(*screen, status));
    waitForText("Report Status: " + status);
  }
  advance("histamineV2", "completed");
  ASSERT_NO_FATAL_FAILURE(refreshUntil(*screen, "completed"));
  waitForText("DAO Deficiency");  // a summary section
  // The entry goes after the screen shows the report.
  ui.pumpUntil([&] { return !run(reports().find(key("histamineV2"))).has_value(); });
  shot("e2e_histamine_summary.png");

  ASSERT_TRUE(ui.click(*ui.findByText("Gene Table")));
  ui.pumpUntil([&] { return ui.findByName("gene-data-table") != nullptr; });
  shot("e2e_histamine_gene_table.png");
  auto* table = dynamic_cast<ui::SortableTable*>(ui.findByName("gene-data-table"));
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->rowCount(), 0u);
  table->view().grab_focus();
  // Return activates the row under the cursor, so the cursor is put on "0", the first row, which
  // the row count above has shown to exist.
  table->view().set_cursor(Gtk::TreePath("0"));
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("gene-details-dialog") != nullptr; });
  shot("e2e_histamine_details.png");
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return ui.findByName("gene-details-dialog") == nullptr; });

  ASSERT_NE(withTooltip("Switch to Accordion View"), nullptr);
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Accordion View")));
  waitForText("Sort by: ");
  shot("e2e_histamine_accordion.png");

  ASSERT_TRUE(ui.click(*ui.findByText("SNP Report")));
  auto* snp = waitForTop<SnpReportScreen>();
  ui.pumpUntil([&] { return !snp->isLoading(); });
  ASSERT_FALSE(snp->rows().empty());
  EXPECT_NE(ui.findByText("Histamine SNP Report"), nullptr);
  shot("e2e_histamine_snp_report.png");
  navigator().pop();

  waitForTop<TraitReportScreen>();
  ASSERT_TRUE(ui.click(*ui.findByText("Heatmaps")));
  auto* heatmaps = waitForTop<DualHeatmapScreen>();
  EXPECT_FALSE(heatmaps->nonPharma().empty());
  ASSERT_NE(heatmaps->canvas(0), nullptr);
  heatmaps->canvas(0)->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return !heatmaps->canvas(0)->shownTip().empty(); });
  shot("e2e_histamine_heatmaps.png");
}

// The order makes the case: the screen is opened first and the report is created and completed
// behind its back, so it still offers to create one when the button is pressed.
TEST_F(TraitReportsE2eTest, SkincareCompletedMeanwhileAsksBeforeOverwriting) {
  TraitReportScreen* screen = openPanel("Skincare Panel");
  ASSERT_NE(screen, nullptr);
  waitForText("Create my Skincare Panel");
  // Another device asked for the report, and it completed.
  ASSERT_FALSE(run(root_->services().traitReports.createReportRequest("skincareV2", kImputedGenome))
                   .hasErrors());
  advance("skincareV2", "completed");

  ASSERT_TRUE(ui.click(*ui.findByText("Create my Skincare Panel", Role::button)));
  waitForText("Overwrite Existing Report?");
  EXPECT_NE(ui.findByText("A completed Skincare report already exists. Do you want to generate a "
                          "new one?"),
            nullptr);
  shot("e2e_skincare_overwrite_dialog.png");
  ASSERT_TRUE(ui.click(*ui.findByText("Cancel", Role::button)));
  // Cancel keeps the finished report, and the screen then loads it: the wait needs both the status
  // that says so and the gene rows.
  ui.pumpUntil([&] {
    return screen->controller().state().reportStatus == "Completed (not overwritten)" &&
           !screen->data().results().geneRows.empty();
  });
  waitForText("Gene Table");
  shot("e2e_skincare_kept.png");
}

TEST_F(TraitReportsE2eTest, PinnacorFromCreationToTableDetailsAndPdf) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  ASSERT_NO_FATAL_FAILURE(openGenome(kImputedGenome));
  ASSERT_NO_FATAL_FAILURE(openTile<PinnacorReportScreen>("Pinnacor Panel"));
  auto* screen = dynamic_cast<PinnacorReportScreen*>(navigator().top());
  ASSERT_NE(screen, nullptr);
  waitForText("Create my Pinnacor Panel");
  shot("e2e_pinnacor_request.png");

  // Create by keyboard; the job simulator completes it; "Refresh Report" downloads the table.
  Gtk::Widget* create = ui.findByText("Create my Pinnacor Panel", Role::button);
  ASSERT_NE(create, nullptr);
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("Report Status: pending");
  advance("pinnacor", "completed");
  ASSERT_TRUE(ui.click(*ui.findByText("Refresh Report", Role::button)));
  // refreshUntil() takes a TraitReportScreen, so this test waits for the rows themselves as the
  // sign that the completed report has been downloaded.
  ui.pumpUntil([&] { return !screen->data().rows().empty(); });
  waitForText("Generate Pinnacor PDF Report");
  EXPECT_TRUE(screen->accordionView());
  shot("e2e_pinnacor_accordion.png");
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Switch to Table View"));
  for (const auto& node : nodes) {
    if (node.role == "push button") {
      EXPECT_FALSE(node.name.empty()) << "a button without a name";
    }
  }

  // The table, then a row's details by keyboard.
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Table View")));
  ui.pumpUntil([&] { return !screen->accordionView(); });
  ui::SortableTable& table = screen->table();
  ASSERT_GT(table.rowCount(), 0u);
  shot("e2e_pinnacor_table.png");
  table.view().grab_focus();
  table.view().set_cursor(Gtk::TreePath("0"));
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("pinnacor-details-dialog") != nullptr; });
  shot("e2e_pinnacor_details.png");
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return ui.findByName("pinnacor-details-dialog") == nullptr; });

  // The PDF: name, preview, "Save PDF" into the test's Downloads folder.
  screen->pdfButton().clicked();
  waitForText("Personalize Your PDF");
  auto* entry = ui.findFirst<Gtk::Entry>();
  ASSERT_NE(entry, nullptr);
  ui.type(*entry, "E2E Tester");
  ASSERT_TRUE(ui.click(*ui.findByText("Generate PDF", Role::button)));
  auto* page = waitForTop<PdfPreviewPage>();
  waitForText("Pinnacor PDF Preview");
  shot("e2e_pinnacor_pdf_preview.png");
  ASSERT_TRUE(ui.click(*page->preview().saveButton()));
  const std::filesystem::path saved = savedFile("PDF saved to: ", "Orvanta_Pinnacor_");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(firstBytes(saved), "%PDF");
  navigator().pop();
  // The test ends only when the export has finished, so that TearDown does not take the
  // application apart under it.
  ui.pumpUntil([&] { return !screen->pdfExport()->generating(); });
}

TEST_F(TraitReportsE2eTest, HistaminePdfsPreviewAndSave) {
  TraitReportScreen* screen = openPanel("Histamine Panel");
  ASSERT_NE(screen, nullptr);
  waitForText("Create my Histamine Panel");
  // Another device asked for the report, and it completed; "Refresh Report" shows it.
  ASSERT_FALSE(
      run(root_->services().traitReports.createReportRequest("histamineV2", kImputedGenome))
          .hasErrors());
  advance("histamineV2", "completed");
  ASSERT_TRUE(ui.click(*ui.findByText("Refresh Report", Role::button)));
  ui.pumpUntil([&] { return !screen->data().results().geneRows.empty(); });
  waitForText("Gene/SNP PDF");

  struct Export {
    const char* tile;
    const char* preview;
    const char* file;
    const char* shot;
  };
  for (const Export& e :
       {Export{"Gene/SNP PDF", "Histamine PDF Preview", "Orvanta_Histamine_Gene_SNP_Tables",
               "e2e_histamine_snp_pdf.png"},
        Export{"Category Breakdown PDF", "Category Breakdown PDF Preview",
               "Orvanta_Histamine_Holistic_Summary", "e2e_histamine_breakdown_pdf.png"}}) {
    SCOPED_TRACE(e.tile);
    Gtk::Widget* tile = ui.findByText(e.tile);
    ASSERT_NE(tile, nullptr);
    // The tile's button by keyboard.
    Gtk::Widget* button = tile;
    // The text found may be a label inside the tile. Its parents are climbed until one is a
    // button, and reaching null at the top of the window means there is none.
    while (button != nullptr && dynamic_cast<Gtk::Button*>(button) == nullptr)
      button = button->get_parent();
    ASSERT_NE(button, nullptr);
    button->grab_focus();
    ui.pressKey(GDK_KEY_Return);
    ui.pumpUntil([&] { return ui.findByName("nickname-dialog") != nullptr; });
    auto* entry = ui.findFirst<Gtk::Entry>();
    ASSERT_NE(entry, nullptr);
    ui.type(*entry, "E2E Tester");
    ui.pressKey(GDK_KEY_Return);
    auto* page = waitForTop<PdfPreviewPage>();
    waitForText(e.preview);
    shot(e.shot);
    ASSERT_TRUE(ui.click(*page->preview().saveButton()));
    const std::filesystem::path saved = savedFile("Saved to ", e.file);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(firstBytes(saved), "%PDF");
    navigator().pop();
    // The next round looks for its tile on the report screen, so the preview has to be gone first.
    waitForTop<TraitReportScreen>();
  }
}

}  // namespace
}  // namespace ov
