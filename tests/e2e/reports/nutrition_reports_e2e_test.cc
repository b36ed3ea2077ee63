// From the home screen to a genome's nutrition report and to the detox sample, against the dev
// cloud, driven in-process as a person would: clicking and typing in a real window under Xvfb.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "tests/e2e/reports/report_hub_test.h"

namespace ov {
namespace {

using test::Role;
using test::UiHarness;

// Seeded genomes of the demo login: chip data with stored reports, and an imputed genome whose
// free detox panel has no stored report.
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

TEST_F(ReportHubTest, StoredNutritionReportSearchAndTheDetoxSample) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(shows("Accounts"));
  ASSERT_TRUE(ui.click(*ui.findByText("Accounts")));
  openGenome(kChipGenome);
  openTile("Omnivex Nutrition Report");

  // The genome's stored report: its data line, its summary, no sample banner.
  ASSERT_TRUE(shows("YOUR NUTRITION GENETICS"));
  EXPECT_NE(ui.findByText("From your DNA test data · generated Mar 5, 2025"), nullptr);
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  EXPECT_NE(ui.findByText("What your variants point to"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_nutrition_report.png") << "\n";

  // A search keeps the matching area, open, and drops the suggestions.
  ui.type(*ui.findByName("report-search-field"), "MTHFR");
  ASSERT_TRUE(
      ui.pumpUntil([&] { return ui.findByText("What your variants point to") == nullptr; }));
  EXPECT_NE(ui.findByName("area-methylation"), nullptr);
  EXPECT_EQ(ui.findByName("area-detoxification"), nullptr);
  EXPECT_NE(ui.findByText("C677T"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_nutrition_search.png") << "\n";

  // Back to the list; the imputed genome's free detox panel has no stored report yet.
  navigator().pop();
  ASSERT_NE(waitForTop<AccountDetailsScreen>(), nullptr);
  navigator().pop();
  openGenome(kImputedGenome);
  openTile("Detoxification & Methylation Panel");
  ASSERT_TRUE(shows("The visual report isn't ready for this account yet"));
  Gtk::Widget* sample = ui.findByText("View a sample report", Role::button);
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(ui.click(*sample));

  ASSERT_TRUE(shows("YOUR DETOX & METHYLATION GENETICS"));
  EXPECT_NE(ui.findByName("sample-banner"), nullptr);
  EXPECT_EQ(ui.findByName("meta-line"), nullptr);
  EXPECT_NE(ui.findByName("detox-promotion"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_detox_sample.png") << "\n";
}

}  // namespace
}  // namespace ov
