// Every legacy panel of every genome of the demo login, against the dev cloud: each tile opens its
// visual report (never the "not available" page), its older-reports card opens its page of links
// (nutrition's: its page in the supplement reference) and "Print / PDF" writes a file that passes
// qpdf's check with the panel's title. With German chosen, the report texts stay English and only
// the ask label follows the language.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <cstdlib>

#include "app/almanix/nutrition_access_page.h"
#include "app/legacy_reports/legacy_links_scaffold.h"
#include "app/widgets/not_available_page.h"
#include "tests/e2e/reports/pdf_hub_test.h"

namespace ov {
namespace {

using test::Role;

struct Panel {
  const char* tile;
  const char* pdfTitle;
  const char* kind;  // in the PDF's file name
};

const Panel kNutrition{"Omnivex Nutrition Report", "Omnivex Nutrition Report", "Nutrition"};
const Panel kCarrier{"Carrier Status Panel", "Carrier Status & Drug Response", "Carrier"};
const Panel kCeliac{"Celiac Panel", "Celiac Panel", "Celiac"};
const Panel kDepression{"Depression Panel", "Depression Panel", "Depression"};
const Panel kFitness{"Fitness Panel", "Fitness Panel", "Fitness"};
const Panel kDentistry{"Dentistry Panel", "Dentistry Panel", "Dentistry"};
const Panel kLactation{"Lactation Panel", "Lactation Panel", "Lactation"};
const Panel kCriticalBasic{"Critical Genetics Basic Panel", "Critical Genetics Basic Report",
                           "Critical_Basic"};
const Panel kCriticalWgs{"WGS Critical Genetics Panel", "WGS Critical Genetics Report",
                         "Critical_WGS"};
const Panel kDetox{"Detoxification & Methylation Panel", "Detoxification & Methylation Panel",
                   "Detox"};

struct Genome {
  const char* custID;
  const char* name;
  std::vector<Panel> panels;
};

const Genome kGenomes[] = {
    {"3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01",
     "chip",
     {kNutrition, kCarrier, kCeliac, kDepression, kDentistry, kLactation, kCriticalBasic}},
    {"8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02",
     "imputed",
     {kCarrier, kCeliac, kFitness, kCriticalBasic, kDetox}},
    {"b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03",
     "wgs",
     {kCarrier, kCeliac, kDepression, kLactation, kCriticalWgs}},
};

class LegacySetE2e : public PdfReportHubTest {
 protected:
  // The report screen has loaded: the stored report, or the offer of the sample, taken.
  void waitForReport() {
    ui.pumpUntil([&] {
      return ui.findByText("Print / PDF", Role::button) != nullptr ||
             ui.findByText("View a sample report", Role::button) != nullptr;
    });
    if (Gtk::Widget* sample = ui.findByText("View a sample report", Role::button)) {
      ASSERT_TRUE(ui.click(*sample));
      ui.pumpUntil([&] { return ui.findByText("Print / PDF", Role::button) != nullptr; });
    }
    EXPECT_EQ(ui.findFirst<NotAvailablePage>(), nullptr);
  }

  void openOlderReports(const Panel& panel) {
    Gtk::Widget* older = ui.findByName("older-reports-card");
    ASSERT_NE(older, nullptr) << panel.tile;
    Gtk::Button* open = nullptr;
    for (Gtk::Widget* w : ui.findAll({.text = "Open", .role = Role::button})) {
      if (w->is_ancestor(*older))
        open = dynamic_cast<Gtk::Button*>(w);
    }
    ASSERT_NE(open, nullptr) << panel.tile;
    open->clicked();
    // Nutrition's page belongs to the supplement reference.
    if (std::string(panel.kind) == "Nutrition")
      waitForTop<NutritionAccessPage>();
    else
      waitForTop<LegacyLinksScaffold>();
    navigator().pop();
    waitForTop<LegacyReportScreen>();
  }

  void expectPdf(const Panel& panel) {
    const std::string stem = std::string("Orvanta_") + panel.kind + "_Report_";
    ASSERT_NO_FATAL_FAILURE(savePdf(stem));
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::directory_iterator(downloads_)) {
      if (entry.path().filename().string().rfind(stem, 0) == 0)
        file = entry.path();
    }
    ASSERT_FALSE(file.empty()) << stem;
    EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null").c_str()), 0) << file;
    const std::string title =
        "pdfinfo '" + file.string() + "' | grep -qx 'Title: *" + std::string(panel.pdfTitle) + "'";
    EXPECT_EQ(std::system(title.c_str()), 0) << file << " should be titled " << panel.pdfTitle;
    std::filesystem::remove(file);
  }
};

TEST_F(LegacySetE2e, EveryLegacyTileOpensItsReportOlderReportsAndPdf) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  for (const Genome& genome : kGenomes) {
    SCOPED_TRACE(genome.name);
    openGenome(genome.custID);
    for (const Panel& panel : genome.panels) {
      SCOPED_TRACE(panel.tile);
      openTile(panel.tile);
      ASSERT_NO_FATAL_FAILURE(waitForReport());
      shot(std::string("legacy_") + genome.name + "_" + panel.kind);
      ASSERT_NO_FATAL_FAILURE(openOlderReports(panel));
      ASSERT_NO_FATAL_FAILURE(expectPdf(panel));
      navigator().pop();
      waitForTop<AccountDetailsScreen>();
    }
    navigator().pop();
  }
}

TEST_F(LegacySetE2e, GermanLeavesTheReportTextsEnglish) {
  AppLanguage::chosen().setValue(std::string("de"));
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts("Konten"));
  openGenome(kGenomes[0].custID);
  openTile("Lactation Panel");
  waitForText("YOUR MILK GROUP");
  for (const char* english : {"Group 2: Non-secretor, Lewis-positive",
                              "Hide results not in your data", "By topic", "Print / PDF"})
    EXPECT_NE(ui.findByText(english), nullptr) << english;
  shot("legacy_lactation_german");
}

}  // namespace
}  // namespace ov
