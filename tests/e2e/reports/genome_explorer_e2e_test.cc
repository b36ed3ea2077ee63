// The genome explorer from the hub against the dev cloud, in a real window under Xvfb, as a
// person uses it: the map of an imputed genome with several panels, a panel chip by keyboard, a
// chromosome, a pin stack, the finding sheet, the gene view and the search.
#include <iostream>

#include "app/genome_explorer/chromosome_screen.h"
#include "app/genome_explorer/genome_explorer_screen.h"
#include "app/genome_explorer/genome_search_page.h"
#include "tests/e2e/reports/report_hub_test.h"

namespace ov {
namespace {

using test::Role;
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

class GenomeExplorerE2eTest : public ReportHubTest {
 protected:
  // The name is the whole file name, extension included. Settling comes first so that the picture
  // is taken after the screen has stopped changing.
  void shot(const std::string& name) {
    ui.settle();
    std::cout << "screenshot " << ui.screenshot(name) << "\n";
  }

  // Matches on the accessible name, for buttons whose visible text does not identify them. The
  // first match in the order of findAll wins; with no match the result is null, so callers check
  // it or poll until it is set.
  Gtk::Widget* accessibleButton(const std::function<bool(const std::string&)>& named) {
    for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
      if (named(w->get_accessible()->get_name()))
        return w;
    }
    return nullptr;
  }
};

TEST_F(GenomeExplorerE2eTest, FromTheHubToAFindingAndTheSearch) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(shows("Accounts"));
  ASSERT_TRUE(ui.click(*ui.findByText("Accounts")));
  ASSERT_NO_FATAL_FAILURE(openGenome(kImputedGenome));
  ASSERT_NO_FATAL_FAILURE(openTile<GenomeExplorerScreen>("Explore Your Genome"));
  auto* explorer = dynamic_cast<GenomeExplorerScreen*>(navigator().top());
  ASSERT_NE(explorer, nullptr);
  // The result comes over the network, so this wait has its own limit of 60 seconds. The model's
  // states and findings are read only after it.
  ASSERT_TRUE(ui.pumpUntil([&] { return explorer->model().state().result != nullptr; }, 60s));
  ui.settle();
  const auto loaded = explorer->model().loadedStates();
  // Two panels are needed for the map to count as a combined one; the check also guards
  // loaded.front() below, which is undefined on an empty list.
  ASSERT_GE(loaded.size(), 2u) << "several panels on the map";
  ASSERT_TRUE(explorer->model().hasFindings());
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Search"));
  shot("genome_explorer_e2e_map.png");

  // A panel chip by keyboard hides that panel's pins.
  const std::string hidden = loaded.front().source->id;
  // The chip's name is built from the source id, so the test works with whichever panel loaded
  // first.
  Gtk::Widget* chip = ui.findByName("source-chip-" + hidden);
  ASSERT_NE(chip, nullptr);
  chip->grab_focus();
  ui.pressKey(GDK_KEY_space);
  ASSERT_TRUE(ui.pumpUntil([&] { return explorer->model().state().hidden.contains(hidden); }));
  // The second press relies on the chip still having the focus. It shows the panel again, so the
  // chromosome below is picked with nothing hidden.
  ui.pressKey(GDK_KEY_space);
  ASSERT_TRUE(ui.pumpUntil([&] { return explorer->model().state().hidden.empty(); }));
  ui.settle();

  // A chromosome with findings, by keyboard.
  const std::string chrom = explorer->model().visible().front().chrom;
  // The comma and space after the number keep chromosomes apart: for "1" the prefix is "Chromosome
  // 1, ", which "Chromosome 10, " does not start with.
  Gtk::Widget* chromosome = accessibleButton(
      [&](const std::string& name) { return name.starts_with("Chromosome " + chrom + ", "); });
  ASSERT_NE(chromosome, nullptr);
  chromosome->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ChromosomeScreen* screen = nullptr;
  // The cast is null while another screen is on top, so the assignment inside the condition both
  // ends the wait and leaves the pointer set.
  ASSERT_TRUE(ui.pumpUntil(
      [&] { return (screen = dynamic_cast<ChromosomeScreen*>(navigator().top())) != nullptr; }));
  ui.settle();
  Gtk::Widget* stack = nullptr;
  ASSERT_TRUE(ui.pumpUntil([&] {
    stack = accessibleButton(
        [](const std::string& name) { return name.find(" at ") != std::string::npos; });
    return stack != nullptr;
  }));
  shot("genome_explorer_e2e_chromosome.png");
  stack->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("finding-sheet") != nullptr; }));
  ASSERT_NE(screen->model().selected(), nullptr);
  // Copied while the sheet is open, so the later steps do not depend on what is selected after
  // Escape.
  const std::string gene = screen->model().selected()->gene;
  shot("genome_explorer_e2e_finding_sheet.png");
  ui.pressKey(GDK_KEY_Escape);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("finding-sheet") == nullptr; }));

  screen->openGene(gene);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-summary") != nullptr; }));
  EXPECT_TRUE(test::UiHarness::textOf(*ui.findByName("gene-summary")).starts_with("Your "));
  ui.pressKey(GDK_KEY_Escape);
  // The search at the end waits for the same widget name, so this view has to be gone or that wait
  // could pass on it.
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-view") == nullptr; }));

  // Back to the map, then the search for that gene by keyboard.
  navigator().pop();
  // Compares pointers: the very screen opened at the start must come back, not a new one.
  ASSERT_TRUE(ui.pumpUntil([&] { return navigator().top() == explorer; }));
  Gtk::Widget* search = ui.findByName("explorer-search");
  ASSERT_NE(search, nullptr);
  search->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  GenomeSearchPage* page = nullptr;
  ASSERT_TRUE(ui.pumpUntil(
      [&] { return (page = dynamic_cast<GenomeSearchPage*>(navigator().top())) != nullptr; }));
  ui.type(page->field(), gene);
  ASSERT_TRUE(ui.pumpUntil([&] { return !page->hits().empty(); }));
  // Return is pressed without choosing a hit, so the gene has to come first in the list for its
  // view to open.
  EXPECT_TRUE(std::holds_alternative<GeneHit>(page->hits().front().hit));
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-view") != nullptr; }));
}

}  // namespace
}  // namespace ov
