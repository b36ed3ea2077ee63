// The genome explorer in the real program against the dev cloud, read and driven over the
// accessibility bus: an imputed genome's map with several panels, a panel chip by keyboard, the
// coverage view, a chromosome by keyboard, a pin stack, the finding sheet, the gene view, the
// search, the share card saved through the file chooser, and a genome link of the nutrition
// report that opens the explorer on its SNP.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/notifications.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using namespace testing::keys;

using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;

constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

// The first shown node whose name holds the text, of any role.
const AccessibleTree::Node* nodeWith(const AccessibleTree& tree, const std::string& role,
                                     const std::string& part) {
  for (const auto& node : tree.nodes()) {
    if ((role.empty() || node.role == role) && node.name.find(part) != std::string::npos)
      return &node;
  }
  return nullptr;
}

std::function<bool(const AccessibleTree&)> showsPart(const std::string& role,
                                                     const std::string& part) {
  return [role, part](const AccessibleTree& t) { return nodeWith(t, role, part) != nullptr; };
}

// The headline of the map: "N of your report SNPs on M chromosomes".
std::string headline(const AccessibleTree& tree) {
  const AccessibleTree::Node* node = nodeWith(tree, "label", " of your report SNPs on ");
  return node ? node->name : std::string();
}

// Waits for the node and presses it.
bool pressWhenShown(const Program& program, const std::string& role, const std::string& part) {
  if (!program.waitFor(showsPart(role, part)))
    return false;
  AccessibleTree tree = program.screen();
  const AccessibleTree::Node* node = nodeWith(tree, role, part);
  return node && AccessibleTree::press(*node);
}

unsigned pngWidth(const std::filesystem::path& file) {
  std::ifstream png(file, std::ios::binary);
  std::vector<unsigned char> head(24);
  png.read(reinterpret_cast<char*>(head.data()), 24);
  if (!png)
    return 0;
  return head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
}

// The demo login's imputed genome with its explorer open.
void openExplorer(const Program& program) {
  testing::signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, kImputedGenome));
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Explore Your Genome"))
      << describe(program.screen());
}

TEST(GenomeExplorerProgramE2eTest, FromTheHubThroughTheMapAChromosomeAFindingAndTheSearch) {
  Program program;
  ASSERT_NO_FATAL_FAILURE(openExplorer(program));

  // The map of several panels: one toggle chip per panel, and its headline.
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) { return !headline(t).empty(); }))
      << describe(program.screen());
  AccessibleTree map = program.screen();
  const std::vector<const AccessibleTree::Node*> chips = map.all("toggle button");
  ASSERT_GE(chips.size(), 2u) << describe(map);
  const std::string whole = headline(map);

  // A panel chip by keyboard hides that panel's pins, and brings them back.
  const std::string chip = chips.front()->name;
  ASSERT_TRUE(AccessibleTree::focus(*chips.front()));
  ASSERT_TRUE(program.waitFor(testing::focusOn(chip))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    const std::string now = headline(t);
    return !now.empty() && now != whole;
  })) << "hiding "
      << chip << " changes the count: " << describe(program.screen());
  ASSERT_TRUE(program.waitFor(testing::focusOn(chip))) << "the chip keeps the focus";
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) { return headline(t) == whole; }))
      << describe(program.screen());

  // The map lies below the fold: Tab from the chip brings a chromosome with SNPs into view (a
  // named button per chromosome), Return opens it.
  ASSERT_TRUE(testing::tabTo(program, [](const AccessibleTree::Node& node) {
    return node.role == "push button" && node.name.starts_with("Chromosome ") &&
           node.name.ends_with(" SNPs") && node.name.find(", 0 SNPs") == std::string::npos;
  })) << describe(program.screen());
  EXPECT_GE(program.screen().all("push button").size(), 2u);
  EXPECT_TRUE(testing::screenshot(program, "genome_explorer_program_map.png"));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(showsPart("push button", " at "))) << describe(program.screen());
  // The bar's buttons reach the accessibility bus one by one, not with the track's.
  EXPECT_TRUE(program.waitFor(showsPart("push button", "Zoom in"))) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "genome_explorer_program_chromosome.png"));
  ASSERT_TRUE(pressWhenShown(program, "push button", " at "));
  ASSERT_TRUE(program.waitFor(shows("Found in your reports"))) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "genome_explorer_program_finding_sheet.png"));

  // Every control of the sheet is named; Escape closes it, Back leads to the map.
  {
    AccessibleTree sheet = program.screen();
    for (const auto* button : sheet.all("push button"))
      EXPECT_FALSE(button->name.empty()) << describe(sheet);
  }
  ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return !t.has("Found in your reports");
  })) << describe(program.screen());
  ASSERT_TRUE(pressWhenShown(program, "push button", "Back")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Genome map"))) << describe(program.screen());

  // The search, typed: MTHFR opens its gene view.
  ASSERT_TRUE(pressWhenShown(program, "push button", "Search")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(testing::focusOn("Search a gene, SNP ID or word")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText("MTHFR"));
  ASSERT_TRUE(program.waitFor(showsPart("", "MTHFR"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(showsPart("label", " in MTHFR"))) << describe(program.screen());
  // Escape closes the gene view, then the search.
  // Each press is waited for until its layer is gone: a press sent before the program took the
  // one before would close the map too.
  const auto onMap = [](const AccessibleTree& t) {
    return t.has("Genome map") && !t.has("Read about this gene at NCBI");
  };
  const auto searching = [](const AccessibleTree& t) {
    return t.find("text", "Search a gene, SNP ID or word") != nullptr;
  };
  ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    return !t.has("Read about this gene at NCBI") && (onMap(t) || searching(t));
  })) << describe(program.screen());
  if (searching(program.screen())) {
    ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
    ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) { return !searching(t); }))
        << describe(program.screen());
  }
  ASSERT_TRUE(program.waitFor(onMap)) << describe(program.screen());

  // The coverage view by keyboard (above the map: Shift+Tab), then the map again.
  const auto toggle = [](const std::string& name) {
    return [name](const AccessibleTree::Node& node) {
      return node.role == "toggle button" && node.name == name;
    };
  };
  ASSERT_TRUE(testing::tabTo(program, toggle("Coverage"), testing::TabDirection::backwards))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  // One row per chromosome, read out with its counts.
  ASSERT_TRUE(program.waitFor(showsPart("push button", " not unlocked")))
      << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "genome_explorer_program_coverage.png"));
  ASSERT_TRUE(testing::tabTo(program, toggle("Map"), testing::TabDirection::backwards))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(program.waitFor(shows("Genome map"))) << describe(program.screen());
}

TEST(GenomeExplorerProgramE2eTest, TheShareCardThroughTheFileChooserAndAReportsGenomeLink) {
  // Its "Saved to" message is heard as it shows (the buses are set up by now).
  testing::Notifications::listen();
  Program program;
  ASSERT_NO_FATAL_FAILURE(openExplorer(program));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) { return !headline(t).empty(); }))
      << describe(program.screen());

  // The share card through the file chooser's save dialog, into this test's folder.
  testing::TempDir folder;
  const std::filesystem::path card = folder / "my-card.png";
  ASSERT_TRUE(pressWhenShown(program, "push button", "Share your map"))
      << describe(program.screen());
  // The button lies below the card: Tab brings it into view, Return presses it.
  ASSERT_TRUE(program.waitFor(shows("Your genome map card"))) << describe(program.screen());
  ASSERT_TRUE(testing::tabTo(program, testing::named("Save image"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Save") != nullptr;
  })) << describe(program.screen());
  {
    AccessibleTree chooser = program.screen();
    const AccessibleTree::Node* name = nullptr;
    for (const auto* field : chooser.all("text")) {
      if (AccessibleTree::textOf(*field) == "my-genome-map.png")
        name = field;
    }
    ASSERT_NE(name, nullptr) << "the suggested name" << describe(chooser);
    ASSERT_TRUE(AccessibleTree::setText(*name, card.string()));
    ASSERT_TRUE(AccessibleTree::press(*chooser.find("push button", "Save")));
  }
  ASSERT_TRUE(program.waitForNotification("Saved to " + card.string()))
      << program.notificationsHeard();
  EXPECT_EQ(pngWidth(card), 1080u) << "the 540-wide card at twice its size";
  std::filesystem::copy_file(card,
                             testing::artifactsDir() / "genome_explorer_program_share_card.png",
                             std::filesystem::copy_options::overwrite_existing);

  // From the chip genome's nutrition report, a genome link opens the explorer on its SNP.
  for (int i = 0; i < 6 && !program.screen().has("Orvanta Dashboard"); ++i) {
    AccessibleTree::pressKey(kEscape);
    // Limited: an Escape that did not lead home is followed by another.
    program.waitFor(shows("Orvanta Dashboard"), std::chrono::seconds(3));
  }
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, kChipGenome));
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Omnivex Nutrition Report"))
      << describe(program.screen());
  // An area of the report opened by keyboard; Tab reaches its first genome link.
  ASSERT_TRUE(program.waitFor(shows("Methylation & folate"))) << describe(program.screen());
  ASSERT_TRUE(testing::tabTo(program, testing::named("Methylation & folate")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(testing::tabTo(program, testing::named("See it on your genome")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(showsPart("push button", " at ")))
      << "the chromosome of the linked SNP" << describe(program.screen());
  // The bar's buttons reach the accessibility bus one by one, not with the track's.
  EXPECT_TRUE(program.waitFor(showsPart("push button", "Zoom in"))) << describe(program.screen());
}

}  // namespace
}  // namespace ov
