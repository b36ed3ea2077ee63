// From the home screen to a genome's nutrition report and to the detox sample, against the dev
// cloud, driven in-process as a person would: clicking and typing in a real window under Xvfb.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "platform/http/client.h"
#include "tests/e2e/reports/report_hub_test.h"
#include "tests/e2e/support/devcloud_control.h"
#include "ui/focus.h"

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
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kChipGenome);
  openTile("Omnivex Nutrition Report");

  // The genome's stored report: its data line, its summary, no sample banner.
  waitForText("YOUR NUTRITION GENETICS");
  EXPECT_NE(ui.findByText("From your DNA test data · generated Mar 5, 2025"), nullptr);
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  EXPECT_NE(ui.findByText("What your variants point to"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_nutrition_report.png") << "\n";

  // A search keeps the matching area, open, and drops the suggestions.
  ui.type(*ui.findByName("report-search-field"), "MTHFR");
  ui.pumpUntil([&] { return ui.findByText("What your variants point to") == nullptr; });
  EXPECT_NE(ui.findByName("area-methylation"), nullptr);
  EXPECT_EQ(ui.findByName("area-detoxification"), nullptr);
  EXPECT_NE(ui.findByText("C677T"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_nutrition_search.png") << "\n";

  // Back to the list; the imputed genome's free detox panel has no stored report yet.
  navigator().pop();
  waitForTop<AccountDetailsScreen>();
  navigator().pop();
  openGenome(kImputedGenome);
  openTile("Detoxification & Methylation Panel");
  waitForText("The visual report isn't ready for this account yet");

  // The original report stays reachable: "Open" leads to the detox older-reports page.
  Gtk::Widget* older = ui.findByName("older-reports-card");
  ASSERT_NE(older, nullptr);
  Gtk::Widget* open = nullptr;
  for (Gtk::Widget* w : ui.findAll({.text = "Open", .role = Role::button})) {
    if (w->is_ancestor(*older))
      open = w;
  }
  ASSERT_NE(open, nullptr);
  ui::scrollIntoView(*open);
  ui.settle();
  ASSERT_TRUE(ui.click(*open));
  waitForText("Detoxification and Methylation Reports");
  navigator().pop();
  waitForText("The visual report isn't ready for this account yet");

  Gtk::Widget* sample = ui.findByText("View a sample report", Role::button);
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(ui.click(*sample));

  waitForText("YOUR DETOX & METHYLATION GENETICS");
  EXPECT_NE(ui.findByName("sample-banner"), nullptr);
  EXPECT_EQ(ui.findByName("meta-line"), nullptr);
  EXPECT_NE(ui.findByName("detox-promotion"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_detox_sample.png") << "\n";
}

// A report file the service refuses is a failure to load, with "Try again", never "not ready".
TEST_F(ReportHubTest, ARefusedReportFileFailsTheLoadAndTryAgainReadsIt) {
  const std::string key =
      "reports/legacy/nutrition/nutrition_microarray_" + std::string(kChipGenome) + ".json";
  http::Client http;
  testing::devCloudControl(
      http, http::Method::Post, "/faults",
      {{"service", "graphql"},
       {"operation", "getReportFileUrlsSecure"},
       {"match", key},
       {"data",
        {{"getReportFileUrlsSecure",
          {{"expiresIn", 900},
           {"files", json::Json::array({{{"key", key}, {"error", "Access denied"}}})}}}}}});
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kChipGenome);
  openTile("Omnivex Nutrition Report");

  waitForText("We couldn't load this report");
  testing::devCloudControl(http, http::Method::Delete, "/faults");
  EXPECT_EQ(ui.findByText("The visual report isn't ready for this account yet"), nullptr);
  EXPECT_EQ(ui.findByText("View a sample report", Role::button), nullptr);
  Gtk::Widget* tryAgain = ui.findByText("Try again", Role::button);
  ASSERT_NE(tryAgain, nullptr);
  tryAgain->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  waitForText("YOUR NUTRITION GENETICS");
}

}  // namespace
}  // namespace ov
