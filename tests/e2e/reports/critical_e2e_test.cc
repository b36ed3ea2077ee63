// From the home screen to the critical genetics panels against the dev cloud, driven in-process
// as a person would: the chip genome's basic panel with its HFE condition opened by keyboard and
// its PDF, the whole-genome panel and its PDF, and the second version of the basic panel that
// only the report tester sees, which has no PDF action.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "tests/e2e/reports/pdf_hub_test.h"

namespace ov {
namespace {

using test::Role;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
constexpr const char* kTesterGenome = "5d6e7f80-9a1b-4c2d-8e3f-4a5b6c7d8e04";

using CriticalE2e = PdfReportHubTest;

// Signed in as the login on the installation's list of visual report testers.
class CriticalTesterE2e : public PdfReportHubTest {
 protected:
  nlohmann::ordered_json installationExtra() const override {
    return {{"reportBetaTesters", {"tester@orvanta.example"}}};
  }
};

TEST_F(CriticalE2e, BasicAndWholeGenomePanelsWithTheirPdfs) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kChipGenome);

  openTile("Critical Genetics Basic Panel");
  waitForText("A rare variant to discuss with a doctor");
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  auto* head = ui.findByName("folding-card-head-Hereditary hemochromatosis");
  ASSERT_NE(head, nullptr);
  head->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("critical-hfe") != nullptr; });
  ui.pumpUntil([&] {
    for (const auto& text : ui.texts())
      if (text.rfind("One copy each of C282Y and H63D", 0) == 0)
        return true;
    return false;
  });
  waitForText("rs1799945 · imputed");
  const auto tree = ui.accessibleNodes();
  EXPECT_TRUE(
      test::UiHarness::hasAccessible(tree, "push button", "Hereditary hemochromatosis, open"));
  shot("critical_basic_chip");
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Critical_Basic_Report_microarray_"));
  navigator().pop();
  waitForTop<AccountDetailsScreen>();
  navigator().pop();

  openGenome(kWgsGenome);
  openTile("WGS Critical Genetics Panel");
  waitForText("1 variant classed as pathogenic or likely pathogenic");
  waitForText("Variants found, by ClinVar classification");
  waitForText("GeneReviews");
  waitForText("PMID 8696333");
  shot("critical_wgs");
  ASSERT_NO_FATAL_FAILURE(savePdf("Orvanta_Critical_WGS_Report_wgs_"));
}

TEST_F(CriticalTesterE2e, SeesTheSecondVersionWithoutAPdf) {
  ASSERT_NO_FATAL_FAILURE(signIn("tester@orvanta.example", "OrvantaTester#2026"));
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kTesterGenome, 2);

  openTile("Critical Genetics Basic v2");
  waitForText("CRITICAL GENETICS · VERSION 2 (BETA)");
  waitForText("2 findings to discuss with a doctor");
  waitForText("Findings");
  waitForText("Unconfirmed results");
  waitForText("Carrier results");
  waitForText("All conditions checked");
  waitForText("Familial hypercholesterolemia");
  // The not-read list of a condition card opens by keyboard.
  auto* toggle = ui.findByName("critical-not-read-toggle");
  ASSERT_NE(toggle, nullptr);
  toggle->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("These are neither positive nor negative results.");
  EXPECT_EQ(ui.findByText("Print / PDF", Role::button), nullptr);
  shot("critical_v2_tester");
}

}  // namespace
}  // namespace ov
