// The chip genome's nutrition report against the dev cloud: its pathway pattern card with the
// diagram, switching areas, a gene tapped and its sheet, then the PDF with the pattern section.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/pathway_patterns/detox_pattern_card.h"
#include "app/pathway_patterns/pathway_pattern_diagram.h"
#include "tests/e2e/reports/pdf_hub_test.h"

namespace ov {
namespace {

using test::Role;
using test::UiHarness;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

// The PDF's text as pdftotext reads it (its complaints too); the path is an argument of its own.
std::string pdfText(const std::string& file) {
  const char* argv[] = {"pdftotext", file.c_str(), "-", nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
               &out, &err, nullptr, nullptr);
  std::string text = std::string(out ? out : "") + (err ? err : "");
  g_free(out);
  g_free(err);
  return text;
}

// Its PDF goes into a Downloads folder of the test's own.
class PathwayPatternE2e : public PdfReportHubTest {};

TEST_F(PathwayPatternE2e, PatternCardDiagramGeneSheetAndPdfSection) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_NO_FATAL_FAILURE(openAccounts());
  openGenome(kChipGenome);
  openTile("Omnivex Nutrition Report");
  waitForText("YOUR NUTRITION GENETICS");

  // The card comes once the reference and the genome's effects are in.
  waitForText("YOUR PATHWAY PATTERN");
  auto* card = ui.findFirst<DetoxPatternCard>();
  ASSERT_NE(card, nullptr);
  auto* scroller =
      dynamic_cast<Gtk::ScrolledWindow*>(card->get_ancestor(Gtk::ScrolledWindow::get_type()));
  ASSERT_NE(scroller, nullptr);
  // Bring the card into view.
  int x = 0;
  int y = 0;
  card->translate_coordinates(*scroller->get_child(), 0, 0, x, y);
  scroller->get_vadjustment()->set_value(y);
  ui.settle();
  EXPECT_EQ(ui.findAll({.name = "pattern-area-chip"}).size(), 4u);
  const auto nodes = ui.accessibleNodes();
  bool diagramNamed = false;
  for (const auto& node : nodes)
    diagramNamed = diagramNamed || node.name.rfind("Pathway diagram: ", 0) == 0;
  EXPECT_TRUE(diagramNamed);
  shot("pathway_pattern_card");

  // Another area by keyboard: the chip of "Phase I -> Phase II hand-off".
  auto& canvas = card->diagram().canvas();
  Gtk::Widget* handoff = ui.findByText("Phase I \u2192 II", Role::toggle);
  ASSERT_NE(handoff, nullptr);
  handoff->grab_focus();
  ui.settle();
  ui.pressKey(GDK_KEY_space);
  ui.pumpUntil([&] { return canvas.area() == "Phase I -> Phase II hand-off"; });
  shot("pathway_pattern_handoff");

  // NAT2 chosen in the diagram by keyboard (the seventh gene of the area) opens its gene sheet.
  canvas.translate_coordinates(*scroller->get_child(), 0, 0, x, y);
  scroller->get_vadjustment()->set_value(std::max(0, y - 80));
  canvas.grab_focus();
  ui.settle();
  for (int i = 0; i < 7; ++i)
    ui.pressKey(GDK_KEY_Right);
  EXPECT_EQ(canvas.focusedGene(), "NAT2");
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findByName("gene-sheet") != nullptr; });
  shot("pathway_pattern_gene_sheet");
  ui.pressKey(GDK_KEY_Escape);
  ui.pumpUntil([&] { return ui.findByName("gene-sheet") == nullptr; });

  // The PDF carries the pattern section.
  Gtk::Widget* print = ui.findByText("Print / PDF", Role::button);
  ASSERT_NE(print, nullptr);
  ASSERT_TRUE(ui.click(*print));
  const std::string saved = savedPdf("");
  const std::string text = pdfText(saved);
  EXPECT_NE(text.find("Your pathway pattern"), std::string::npos) << saved;
  EXPECT_NE(text.find("Changed by your variants"), std::string::npos);
  EXPECT_NE(text.find("How it works:"), std::string::npos);
}

}  // namespace
}  // namespace ov
