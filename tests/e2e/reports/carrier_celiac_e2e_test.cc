// From the home screen to the carrier and celiac panels against the dev cloud, driven in-process
// as a person would: both carrier tabs and a partner chip, the celiac chart and its folding
// cards, each PDF saved into the Downloads folder; the imputed genome's celiac report comes from
// its imputed file and its carrier view opens the PGx panel; the chip genome's dentistry panel
// opens an area and saves its PDF; the imputed genome's fitness panel opens a meter's distribution
// and saves its PDF.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/legacy_reports/panels/antibody_bar.h"
#include "app/pgx_wizard/pgx_wizard_screen.h"
#include "app/widgets/not_available_page.h"
#include "tests/e2e/reports/pdf_hub_test.h"
#include "ui/segmented_button.h"

namespace ov {
namespace {

using test::Role;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

using CarrierCeliacE2e = PdfReportHubTest;

TEST_F(CarrierCeliacE2e, BothPanelsTheirPdfsAndThePgxPanel) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kChipGenome);

  openTile("Carrier Status Panel");
  waitForText("Variant detected for 3 conditions");
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  auto* head = ui.findByName("folding-card-head-Hereditary hemochromatosis");
  ASSERT_NE(head, nullptr);
  // The card opens by keyboard.
  head->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("If you have children");
  auto* notCarrier = ui.findByText("Not a carrier", Role::toggle);
  ASSERT_NE(notCarrier, nullptr);
  dynamic_cast<Gtk::Button*>(notCarrier)->clicked();
  waitForText("Carrier, like a parent: 100%");
  shot("carrier_chip_status");
  waitForText("Drug response");
  ASSERT_TRUE(ui.click(*ui.findByText("Drug response")));
  waitForText("You may respond differently to 2 medicines or drug groups");
  // This genome has no full PGx panel: the card points to its web page.
  EXPECT_NE(ui.findByText("About the PGx panel", Role::button), nullptr);
  shot("carrier_chip_drugs");
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Carrier_Report_microarray_"));
  navigator().pop();
  waitForTop<AccountDetailsScreen>();

  openTile("Celiac Panel");
  waitForText("Celiac antibodies by HLA-DQ group");
  ui.pumpUntil([&] { return ui.findFirst<AntibodyBar>() != nullptr; });
  // The cards may lie below the window's fold.
  for (const char* head : {"folding-card-head-HLA markers (6)",
                           "folding-card-head-Other genes with small effects (5)"}) {
    auto* button = dynamic_cast<Gtk::Button*>(ui.findByName(head));
    ASSERT_NE(button, nullptr) << head;
    button->clicked();
  }
  waitForText("rs7454108");
  waitForText("SH2B3 ");
  shot("celiac_chip");
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Celiac_Report_microarray_"));
  navigator().pop();
  waitForTop<AccountDetailsScreen>();

  // The dentistry panel: an area opened by keyboard, then its PDF.
  openTile("Dentistry Panel");
  waitForText("Your risk and protective variants roughly balance");
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  auto* saliva = ui.findByName("folding-card-head-Saliva & pH (3)");
  ASSERT_NE(saliva, nullptr);
  saliva->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("Worth discussing with your dentist");
  waitForText("rs1996315");
  shot("dentistry_chip");
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Dentistry_Report_microarray_"));
  navigator().pop();
  waitForTop<AccountDetailsScreen>();
  navigator().pop();

  // The imputed genome reads its imputed celiac file and opens its full PGx panel.
  openGenome(kImputedGenome);

  // The fitness panel: a tapped meter shows where the genome sits among people; another opens by
  // keyboard, one at a time.
  openTile("Fitness Panel");
  waitForText("Strongest: Tendons & injury");
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  auto* tendons = ui.findByName("fitness-meter-Tendons & injury");
  ASSERT_NE(tendons, nullptr);
  ASSERT_TRUE(ui.click(*tendons));
  waitForText(
      "How many PEP copies people carry across these 6 genes (0 to 12). You: 6 "
      "(teal), more than 74% of people; a typical person carries about 5.0.");
  auto* chart = ui.findByName("fitness-distribution");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->get_accessible()->get_name(),
            "Distribution of performance variants among people; yours: 6 of 12");
  const auto tree = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(
      tree, "push button", "Endurance & VO2: 50 percent, more than 26 percent of people"));
  auto* endurance = ui.findByName("fitness-meter-Endurance & VO2");
  ASSERT_NE(endurance, nullptr);
  endurance->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText(
      "How many PEP copies people carry across these 4 genes (0 to 8). You: 5 "
      "(teal), more than 26% of people; a typical person carries about 5.8.");
  EXPECT_EQ(ui.findByText("How many PEP copies people carry across these 6 genes (0 to 12). "
                          "You: 6 (teal), more than 74% of people; a typical person carries "
                          "about 5.0."),
            nullptr);
  shot("fitness_imputed");
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Fitness_Report_imputed_"));
  navigator().pop();
  waitForTop<AccountDetailsScreen>();

  openTile("Celiac Panel");
  waitForText("Celiac antibodies by HLA-DQ group");
  shot("celiac_imputed");
  // The file name carries the variant of the file the report came from.
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Celiac_Report_imputed_"));
  navigator().pop();
  waitForTop<AccountDetailsScreen>();

  openTile("Carrier Status Panel");
  waitForText("Variant detected for 3 conditions");
  waitForText("Drug response");
  ASSERT_TRUE(ui.click(*ui.findByText("Drug response")));
  waitForText("Open your PGx panel");
  auto* open = dynamic_cast<Gtk::Button*>(ui.findByText("Open your PGx panel", Role::button));
  ASSERT_NE(open, nullptr);
  open->clicked();
  waitForTop<PgxWizardScreen>();
  waitForText("PGx Search");
  waitForText("What would you like to explore?");
}

}  // namespace
}  // namespace ov
