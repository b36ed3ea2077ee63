// From the home screen to the lactation panel of both seeded genomes against the dev cloud: the
// chip genome (a female genome) shows its milk group, another group's details by keyboard and a
// topic, saves its PDF and opens its older reports; the WGS genome (a male genome) adds the note
// for male genomes and saves its PDF under its own variant.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/legacy_reports/panels/milk_group_grid.h"
#include "tests/e2e/reports/pdf_hub_test.h"

namespace ov {
namespace {

using namespace lactation;

using test::Role;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";

class LactationE2e : public PdfReportHubTest {
 protected:
  MilkGroupCell* cell(int number) {
    for (Gtk::Widget* widget : ui.findAll({.name = "milk-group-cell"})) {
      auto* cell = dynamic_cast<MilkGroupCell*>(widget);
      if (cell != nullptr && cell->look().title == "Group " + std::to_string(number))
        return cell;
    }
    return nullptr;
  }

  // Saves the PDF; the file passes qpdf's check and carries the panel's title.
  void expectPdf(const std::string& stem) {
    ASSERT_NO_FATAL_FAILURE(savePdf(stem));
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::directory_iterator(downloads_)) {
      if (entry.path().filename().string().rfind(stem, 0) == 0)
        file = entry.path();
    }
    ASSERT_FALSE(file.empty()) << stem;
    EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null").c_str()), 0);
    const std::string info =
        "pdfinfo '" + file.string() + "' | grep -q '^Title: *Lactation Panel$'";
    EXPECT_EQ(std::system(info.c_str()), 0) << file;
  }
};

TEST_F(LactationE2e, BothSeededGenomesWithAndWithoutTheMaleNote) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kChipGenome);

  openTile("Lactation Panel");
  waitForText("Group 2: Non-secretor, Lewis-positive");
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  EXPECT_EQ(ui.findByName("lactation-male-note"), nullptr);
  shot("lactation_chip");

  // Group 4 by keyboard: its details with the way back to the user's group.
  ui.pumpUntil([&] { return cell(4) != nullptr; });
  cell(4)->grab_focus();
  ui.pressKey(GDK_KEY_space);
  waitForText("What the studies show: Group 4: Non-secretor, Lewis-negative");
  waitForText("Back to group 2");
  const auto tree = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(tree, "toggle button",
                                             "Group 4: Non-secretor, Lewis-negative, shown below"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(tree, "toggle button",
                                             "Group 2: Non-secretor, Lewis-positive (yours)"));
  auto* back = dynamic_cast<Gtk::Button*>(ui.findByText("Back to group 2", Role::button));
  ASSERT_NE(back, nullptr);
  back->clicked();
  waitForText("What the studies show: Group 2 (your group)");

  auto* topic = dynamic_cast<Gtk::Button*>(ui.findByName("folding-card-head-Choline and folate"));
  ASSERT_NE(topic, nullptr);
  topic->clicked();
  waitForText("rs12325817 \u00b7 -744G>C");
  shot("lactation_chip_topic");
  expectPdf("Orvanta_Lactation_Report_microarray_");

  // The older reports of the panel.
  Gtk::Widget* older = ui.findByName("older-reports-card");
  ASSERT_NE(older, nullptr);
  Gtk::Button* open = nullptr;
  for (Gtk::Widget* w : ui.findAll({.text = "Open", .role = Role::button})) {
    if (w->is_ancestor(*older))
      open = dynamic_cast<Gtk::Button*>(w);
  }
  ASSERT_NE(open, nullptr);
  open->clicked();
  waitForText("Lactation Reports");
  navigator().pop();
  waitForText("Group 2: Non-secretor, Lewis-positive");
  navigator().pop();
  waitForTop<AccountDetailsScreen>();
  navigator().pop();

  openGenome(kWgsGenome);
  openTile("Lactation Panel");
  waitForText("Group 2: Non-secretor, Lewis-positive");
  ui.pumpUntil([&] { return ui.findByName("lactation-male-note") != nullptr; });
  shot("lactation_wgs_male");
  expectPdf("Orvanta_Lactation_Report_wgs_");
}

}  // namespace
}  // namespace ov
