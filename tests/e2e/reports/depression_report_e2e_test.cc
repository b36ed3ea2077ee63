// From the home screen to the depression panel of the chip and the WGS genome, against the dev
// cloud, driven in-process as a person would: the three tabs, a dot of the treatment map, its
// detail card and studies sheet, and the PDF saved into the Downloads folder.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>
#include <iostream>

#include "app/legacy_reports/panels/treatment_map.h"
#include "tests/e2e/reports/report_hub_test.h"
#include "tests/e2e/support/downloads_folder.h"

namespace ov {
namespace {

using test::Role;
using test::UiHarness;

// Seeded genomes of the demo login with stored depression and side-effect reports.
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";

TEST_F(ReportHubTest, BothGenomesThreeTabsMapAndPdf) {
  // Saved PDFs go into a Downloads folder of the test's own.
  const testing::OwnDownloadsFolder folder;
  const std::filesystem::path downloads = folder.path();

  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  for (const char* genome : {kChipGenome, kWgsGenome}) {
    SCOPED_TRACE(genome);
    const std::string tag = genome == kChipGenome ? "chip" : "wgs";
    openGenome(genome);
    openTile("Depression Panel");
    waitForText("Treatment classes");
    EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
    ui.settle();
    std::cout << "screenshot " << ui.screenshot("e2e_depression_" + tag + "_response.png") << "\n";

    ASSERT_TRUE(ui.click(*ui.findByText("Side-effect risk")));
    waitForText("Side effects");
    ui.settle();
    std::cout << "screenshot " << ui.screenshot("e2e_depression_" + tag + "_side_effects.png")
              << "\n";
    ASSERT_TRUE(ui.click(*ui.findByText("By medication")));
    ui.pumpUntil([&] { return ui.findFirst<TreatmentMap>() != nullptr; });
    auto* map = ui.findFirst<TreatmentMap>();
    const auto layout = map->layout();
    ASSERT_FALSE(layout.items().empty());
    const MapPoint dot = layout.position(layout.items().front());
    ASSERT_TRUE(ui.clickAt(*map, dot.x, dot.y));
    ui.pumpUntil([&] { return ui.findByName("drug-detail") != nullptr; });
    ui.settle();
    std::cout << "screenshot " << ui.screenshot("e2e_depression_" + tag + "_medications.png")
              << "\n";
    auto* studies = dynamic_cast<Gtk::Button*>(ui.findByName("drug-detail-studies"));
    ASSERT_NE(studies, nullptr);
    studies->clicked();  // the card may lie below the window's fold
    ui.pumpUntil([&] { return ui.findByName("drug-studies-sheet") != nullptr; });
    ui.settle();
    std::cout << "screenshot " << ui.screenshot("e2e_depression_" + tag + "_studies.png") << "\n";
    // The sheet closes by keyboard.
    ui.pressKey(GDK_KEY_Escape);
    ui.pumpUntil([&] { return ui.findByName("drug-studies-sheet") == nullptr; });

    Gtk::Widget* print = ui.findByText("Print / PDF", Role::button);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(ui.click(*print));
    // The message names the file, which is in the test's Downloads folder.
    const std::string prefix = (downloads / "Orvanta_Depression_Report_").string() +
                               (genome == kChipGenome ? "microarray" : "wgs") + "_";
    std::string savedPath;
    ui.pumpUntil([&] {
      for (const auto& text : ui.texts()) {
        if (text.rfind("Saved to " + prefix, 0) == 0) {
          // No application opens PDFs here: the message says so after the path.
          savedPath = text.substr(9, text.find(", but no application") - 9);
          return true;
        }
      }
      return false;
    });
    EXPECT_TRUE(std::filesystem::is_regular_file(savedPath)) << savedPath;

    navigator().pop();
    waitForTop<AccountDetailsScreen>();
    navigator().pop();
  }
}

}  // namespace
}  // namespace ov
