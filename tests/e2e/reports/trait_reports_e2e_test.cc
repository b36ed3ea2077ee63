// The histamine and skincare reports from the hub to their results, against the dev cloud, driven
// in-process as a person would: the request is created, the job simulator moves it on and
// "Refresh Report" follows it to the summary, the gene table, the details, the SNP report and the
// heatmaps; a skincare report that completed meanwhile asks before it is overwritten.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/services/active_reports.h"
#include "app/trait_reports/dual_heatmap_screen.h"
#include "app/trait_reports/heatmap_canvas.h"
#include "app/trait_reports/snp_report_screen.h"
#include "app/trait_reports/trait_report_backend.h"
#include "app/trait_reports/trait_report_screen.h"
#include "platform/http/client.h"
#include "tests/e2e/reports/report_hub_test.h"

namespace ov {
namespace {

using json::Json;
using test::Role;

constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

class TraitReportsE2eTest : public ReportHubTest {
 protected:
  void SetUp() override {
    ReportHubTest::SetUp();
    forget("histamineV2");
    forget("skincareV2");
  }

  void TearDown() override {
    forget("histamineV2");
    forget("skincareV2");
    ReportHubTest::TearDown();
  }

  static std::string key(const std::string& type) { return type + "_" + kImputedGenome; }
  // The application's own list of report jobs, as its screens use it.
  ActiveReports& reports() { return root_->services().activeReports; }

  void forget(const std::string& type) {
    run(http_.send(http::Request::del(
        testing::DevCloud::control("/report-requests?report_custID=" + key(type)))));
  }
  void advance(const std::string& type, const std::string& status) {
    http::Request request =
        http::Request::post(testing::DevCloud::control("/report-requests/advance"));
    request.setJson({{"report_custID", key(type)}, {"status", status}});
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }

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
    EXPECT_NO_FATAL_FAILURE(signIn());
    EXPECT_TRUE(shows("Accounts"));
    Gtk::Widget* accounts = ui.findByText("Accounts");
    if (accounts == nullptr || !ui.click(*accounts))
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
    ASSERT_TRUE(ui.pumpUntil(
        [&] {
          return screen.controller().state().reportStatus == status &&
                 !screen.controller().state().busy == (status == "completed");
        },
        30s))
        << status;
  }

  http::Client http_;
};

TEST_F(TraitReportsE2eTest, HistamineFromCreationToResults) {
  TraitReportScreen* screen = openPanel("Histamine Panel");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shows("Histamine Panel V2 Now Available!"));
  shot("e2e_histamine_request.png");

  // Create by keyboard.
  Gtk::Widget* create = ui.findByText("Create my Histamine Panel", Role::button);
  ASSERT_NE(create, nullptr);
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(shows("Report Status: pending"));
  EXPECT_EQ(ui.findByText("Create my Histamine Panel", Role::button), nullptr);
  EXPECT_TRUE(run(reports().find(key("histamineV2"))).has_value());
  shot("e2e_histamine_pending.png");

  for (const std::string status : {"restoring", "processing", "pending_summary"}) {
    advance("histamineV2", status);
    ASSERT_NO_FATAL_FAILURE(refreshUntil(*screen, status));
    ASSERT_TRUE(shows("Report Status: " + status));
  }
  advance("histamineV2", "completed");
  ASSERT_NO_FATAL_FAILURE(refreshUntil(*screen, "completed"));
  ASSERT_TRUE(shows("DAO Deficiency"));     // a summary section
  ui.pump(std::chrono::milliseconds(300));  // the entry goes after the screen shows the report
  EXPECT_FALSE(run(reports().find(key("histamineV2"))).has_value());
  shot("e2e_histamine_summary.png");

  ASSERT_TRUE(ui.click(*ui.findByText("Gene Table")));
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-data-table") != nullptr; }));
  shot("e2e_histamine_gene_table.png");
  auto* table = dynamic_cast<ui::SortableTable*>(ui.findByName("gene-data-table"));
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->rowCount(), 0u);
  table->view().grab_focus();
  table->view().set_cursor(Gtk::TreePath("0"));
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-details-dialog") != nullptr; }));
  shot("e2e_histamine_details.png");
  ui.pressKey(GDK_KEY_Escape);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-details-dialog") == nullptr; }));

  ASSERT_NE(withTooltip("Switch to Accordion View"), nullptr);
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Accordion View")));
  ASSERT_TRUE(shows("Sort by: "));
  shot("e2e_histamine_accordion.png");

  ASSERT_TRUE(ui.click(*ui.findByText("SNP Report")));
  auto* snp = waitForTop<SnpReportScreen>();
  ASSERT_NE(snp, nullptr);
  ASSERT_TRUE(ui.pumpUntil([&] { return !snp->isLoading(); }, 30s));
  ASSERT_FALSE(snp->rows().empty());
  EXPECT_NE(ui.findByText("Histamine SNP Report"), nullptr);
  shot("e2e_histamine_snp_report.png");
  navigator().pop();

  ASSERT_NE(waitForTop<TraitReportScreen>(), nullptr);
  ASSERT_TRUE(ui.click(*ui.findByText("Heatmaps")));
  auto* heatmaps = waitForTop<DualHeatmapScreen>();
  ASSERT_NE(heatmaps, nullptr);
  EXPECT_FALSE(heatmaps->nonPharma().empty());
  ASSERT_NE(heatmaps->canvas(0), nullptr);
  heatmaps->canvas(0)->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return !heatmaps->canvas(0)->shownTip().empty(); }));
  shot("e2e_histamine_heatmaps.png");
}

TEST_F(TraitReportsE2eTest, SkincareCompletedMeanwhileAsksBeforeOverwriting) {
  TraitReportScreen* screen = openPanel("Skincare Panel");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shows("Create my Skincare Panel"));
  // Another device asked for the report, and it completed.
  ASSERT_FALSE(run(root_->services().traitReports.createReportRequest("skincareV2", kImputedGenome))
                   .hasErrors());
  advance("skincareV2", "completed");

  ASSERT_TRUE(ui.click(*ui.findByText("Create my Skincare Panel", Role::button)));
  ASSERT_TRUE(shows("Overwrite Existing Report?"));
  EXPECT_NE(ui.findByText("A completed Skincare report already exists. Do you want to generate a "
                          "new one?"),
            nullptr);
  shot("e2e_skincare_overwrite_dialog.png");
  ASSERT_TRUE(ui.click(*ui.findByText("Cancel", Role::button)));
  ASSERT_TRUE(ui.pumpUntil(
      [&] {
        return screen->controller().state().reportStatus == "Completed (not overwritten)" &&
               !screen->data().results().geneRows.empty();
      },
      30s));
  ASSERT_TRUE(shows("Gene Table"));
  shot("e2e_skincare_kept.png");
}

}  // namespace
}  // namespace ov
