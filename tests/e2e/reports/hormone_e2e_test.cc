// The hormone report from the hub, against the dev cloud, driven in-process as a person would:
// the demo login's whole-genome genome creates its report, the job simulator completes it and
// "Refresh Report" shows the tabs (the pathway view is a beta view: it says so), the gene details,
// the SNP report and the saved PDF; the report tester's whole-genome genome shows the pathway
// diagram at 1280 and 500 wide.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/hormone/hormone_report_screen.h"
#include "app/hormone/hormone_snp_report_screen.h"
#include "app/pathway_patterns/hormone_pathway_diagram.h"
#include "platform/http/client.h"
#include "tests/e2e/reports/pdf_hub_test.h"

namespace ov {
namespace {

using test::Role;

constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
constexpr const char* kTesterWgsGenome = "7e8f9a0b-1c2d-4e3f-8a4b-5c6d7e8f9a05";

// The report request is kept on the dev cloud, not in the fixture, so it is deleted before and
// after each test. Without the first delete, a run that broke off halfway would leave a request
// behind and the create button would not be offered.
class HormoneE2eTest : public PdfReportHubTest {
 protected:
  void SetUp() override {
    PdfReportHubTest::SetUp();
    forget();
  }
  // The reverse order of SetUp: the request is deleted while the base fixture is still up.
  void TearDown() override {
    forget();
    PdfReportHubTest::TearDown();
  }

  // The id is the report type joined to the genome's id. It names the demo login's genome even in
  // the tester's fixture, so forget() there does not touch the tester's report.
  static std::string key() { return std::string("hormone_") + kWgsGenome; }
  // The response is not checked, so having nothing to delete does not fail the test.
  void forget() {
    run(http_.send(
        http::Request::del(testing::DevCloud::control("/report-requests?report_custID=" + key()))));
  }
  // Changes the status on the dev cloud only; the screen learns of it through "Refresh Report". A
  // failed assertion leaves just this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void advance(const std::string& status) {
    http::Request request =
        http::Request::post(testing::DevCloud::control("/report-requests/advance"));
    request.setJson({{"report_custID", key()}, {"status", status}});
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }

  // ASSERT macros need a void function, so failures are recorded with EXPECT and the result is
  // null when the accounts or the hormone screen is not on top. Callers must check it before use.
  // The genome count is handed to openGenome: 3 for the demo login, 2 for the tester.
  HormoneReportScreen* openHormone(const std::string& custID, std::size_t genomes) {
    EXPECT_NO_FATAL_FAILURE(openAccounts());
    if (dynamic_cast<AccountsScreen*>(navigator().top()) == nullptr)
      return nullptr;
    EXPECT_NO_FATAL_FAILURE(openGenome(custID, genomes));
    EXPECT_NO_FATAL_FAILURE(openTile<HormoneReportScreen>("Hormone Panel"));
    return dynamic_cast<HormoneReportScreen*>(navigator().top());
  }

  // Looks only at what is in the accessibility tree at the moment of the call, so it is called
  // again for each view once that view has loaded.
  void expectNamedButtons() {
    for (const auto& node : ui.accessibleNodes()) {
      if (node.role == "push button" || node.role == "toggle button") {
        EXPECT_FALSE(node.name.empty()) << "a button without a name";
      }
    }
  }

  http::Client http_;
};

// Signed in as the login on the installation's list of report testers, who sees the pathway view.
class HormoneTesterE2eTest : public HormoneE2eTest {
 protected:
  // The login here must stay the same as the one the tester's test signs in with.
  nlohmann::ordered_json installationExtra() const override {
    return {{"reportBetaTesters", {"tester@orvanta.example"}}};
  }
};

TEST_F(HormoneE2eTest, WholeGenomeReportFromCreationToPdf) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  HormoneReportScreen* screen = openHormone(kWgsGenome, 3);
  ASSERT_NE(screen, nullptr);
  waitForText("Create my Hormone Panel");
  waitForText("WGS report processing may take 12-48 hours due to Deep Archive retrieval.");
  shot("hormone_request");

  // Create by keyboard.
  Gtk::Widget* create = ui.findByText("Create my Hormone Panel", Role::button);
  ASSERT_NE(create, nullptr);
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("Report Status: pending");
  waitForText("Hormone report generation initiated. Processing may take 12-48 hours.");

  // Each pass waits until the controller holds the new status before the next one is set, so
  // "processing" is seen before "completed". The button is looked up again each time, as a refresh
  // may rebuild it.
  for (const char* status : {"processing", "completed"}) {
    ASSERT_NO_FATAL_FAILURE(advance(status));
    Gtk::Widget* refresh = ui.findByText("Refresh Report", Role::button);
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(ui.click(*refresh));
    ui.pumpUntil([&] { return screen->controller().state().reportStatus == status; });
  }
  waitForText("Hormone report is completed and ready to view.");
  // A completed status does not mean that the rows have arrived, so the data is waited for
  // separately.
  ui.pumpUntil([&] { return !screen->data().results().snpRows.empty(); });
  waitForText("Gene Combinations That Stand Out");
  waitForText("Whole-genome findings");
  shot("hormone_summary");

  // Pathways is a beta view for this login.
  Gtk::Widget* pathways = ui.findByText("Pathways", Role::toggle);
  ASSERT_NE(pathways, nullptr);
  pathways->grab_focus();
  ui.pressKey(GDK_KEY_space);
  waitForText("The hormone pathway view is in beta.");

  // Gene Table: the cards, one opened, "Read more" opens the details.
  ASSERT_TRUE(ui.click(*ui.findByText("Gene Table", Role::toggle)));
  waitForText("Estrogen breakdown and clean-up");
  // Calls the screen directly with the first gene row. The wait below expects that row to be
  // CYP17A1, so it depends on the order of the rows.
  screen->openGeneDetails(screen->data().results().geneRows.front());
  waitForText("Details for CYP17A1");
  shot("hormone_gene_details");
  expectNamedButtons();
  ASSERT_TRUE(ui.click(*ui.findByName("gene-details-close")));
  ui.settle();

  // The SNP report.
  ASSERT_TRUE(ui.click(screen->snpReportButton()));
  auto* snps = waitForTop<HormoneOriginalReportScreen>();
  // The screen is on top before its rows are in; the text and the button names are checked after
  // loading ends.
  ui.pumpUntil([&] { return !snps->loading(); });
  waitForText("Variants with no established effect");
  shot("hormone_snp_report");
  expectNamedButtons();
  navigator().pop();
  ui.settle();

  // The PDF.
  ASSERT_TRUE(ui.click(screen->pdfButton()));
  const std::string saved = savedPdf("Orvanta_hormone_panel");
  ASSERT_TRUE(std::filesystem::is_regular_file(saved)) << saved;
  // Filled with zero bytes first, so a file that is empty or cannot be read leaves a value that
  // differs from "%PDF".
  std::string head(4, '\0');
  std::ifstream(saved, std::ios::binary).read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  shot("hormone_pdf_saved");
}

TEST_F(HormoneTesterE2eTest, TesterSeesTheDiagramWideAndNarrow) {
  ASSERT_NO_FATAL_FAILURE(signIn("tester@orvanta.example", "OrvantaTester#2026"));
  HormoneReportScreen* screen = openHormone(kTesterWgsGenome, 2);
  ASSERT_NE(screen, nullptr);
  // The analysis is optional and empty until the report's data is in, so the data is awaited
  // before the text.
  ui.pumpUntil([&] { return screen->data().results().pathwayAnalysis.has_value(); });
  waitForText("YOUR HORMONE PATHWAYS AT A GLANCE");
  Gtk::Widget* branches = ui.findByName("hormone-see-branches");
  ASSERT_NE(branches, nullptr);
  branches->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("Pathway map");
  auto* diagram = ui.findFirst<HormonePathwayDiagram>();
  ASSERT_NE(diagram, nullptr);
  EXPECT_EQ(diagram->area(), "Estrogen clean-up");
  ui.settle();
  const int wide = diagram->canvas().get_allocated_width();
  // The canvas is measured on both sides of 520: at least that in the wide window, less after the
  // resize to 500. A canvas that kept its old width would fail the second check.
  EXPECT_GE(wide, 520);
  shot("hormone_diagram_1280");
  ASSERT_TRUE(ui.resize(500, 1000));
  ui.settle();
  const int narrow = diagram->canvas().get_allocated_width();
  EXPECT_LT(narrow, 520);
  // The height must follow the narrow frame, not the wide one, and is rounded up so that nothing
  // is cut off: a frame 812.3 high needs 813 pixels, where the cast alone would give 812.
  EXPECT_EQ(diagram->canvas().get_allocated_height(),
            static_cast<int>(std::ceil(diagram->canvas().frame(narrow).height)));
  shot("hormone_diagram_500");
  expectNamedButtons();
}

}  // namespace
}  // namespace ov
