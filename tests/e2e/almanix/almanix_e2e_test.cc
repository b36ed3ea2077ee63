// The real program against the dev cloud, read and driven over the accessibility bus: the
// Almanix reference from the home screen, and a genome's nutrition link page with its raw
// supplement table from the public reports store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;
using testing::signIn;

constexpr unsigned kReturnKey = 0xff0d;  // the X keysym of Return

bool pressButton(const Program& program, const std::string& name) {
  AccessibleTree tree = program.screen();
  const AccessibleTree::Node* button = tree.find("push button", name);
  return button && AccessibleTree::press(*button);
}

TEST(AlmanixE2eTest, HomeToTheIndexLetterJumpAndTypeAheadByKeyboard) {
  Program program;
  signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Almanix") != nullptr;
  })) << describe(program.screen());
  ASSERT_TRUE(pressButton(program, "Almanix"));

  ASSERT_TRUE(program.waitFor(shows("Jump to Z"))) << describe(program.screen());
  AccessibleTree index = program.screen();
  // The accessible tree: every letter shortcut and the search field are named.
  for (const char* name : {"Jump to A", "Jump to V", "Jump to Z"})
    EXPECT_NE(index.find("push button", name), nullptr) << name << describe(index);
  const AccessibleTree::Node* field = index.find("text", "Search supplements / goals");
  ASSERT_NE(field, nullptr) << describe(index);
  EXPECT_TRUE(index.has("Ashwagandha"));
  EXPECT_FALSE(index.has("Zinc")) << "below the fold";
  ASSERT_TRUE(pressButton(program, "Jump to Z"));

  // Type-ahead by keyboard: the suggestions come from the full supplement list.
  ASSERT_TRUE(AccessibleTree::focus(*field));
  ASSERT_TRUE(AccessibleTree::typeText("magnes"));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("list item", "Magnesium") != nullptr || t.all("list item").size() > 0;
  })) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Magnesium"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturnKey));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return !t.has("Jump to Z") && t.has("Magnesium");
  })) << describe(program.screen());
}

TEST(AlmanixE2eTest, HubToTheNutritionLinkPageAndTheRawTable) {
  Program program;
  signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01"));
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Omnivex Nutrition Report"))
      << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Methylation & folate"))) << describe(program.screen());

  // The "Original report" card is the report's last control, below the fold: Shift+Tab from the
  // top wraps round to it and brings it into view; Return opens the link page.
  ASSERT_TRUE(testing::tabTo(
      program, [](const AccessibleTree::Node& node) { return node.name == "Open"; },
      testing::TabDirection::backwards))
      << describe(program.screen());
  EXPECT_TRUE(program.screen().has("Original report: PDFs and dynamic tables, unchanged."));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturnKey));
  ASSERT_TRUE(program.waitFor(shows("Raw Supplement List"))) << describe(program.screen());
  {
    AccessibleTree page = program.screen();
    EXPECT_EQ(page.unnamedControls(), std::vector<std::string>{}) << describe(page);
    EXPECT_NE(page.find("push button", "Dynamic Table"), nullptr) << describe(page);
  }
  EXPECT_TRUE(testing::screenshot(program, "almanix_program_nutrition_links.png"));

  // The raw table from the dev cloud's public reports store: encourage and avoid names with
  // their counts; the homozygous filter by keyboard.
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Raw Supplement List"));
  ASSERT_TRUE(program.waitFor(shows("Encourage (counts)"))) << describe(program.screen());
  {
    AccessibleTree table = program.screen();
    EXPECT_TRUE(table.has("Avoid (counts)"));
    std::size_t cells = 0;
    for (const AccessibleTree::Node* button : table.all("push button"))
      cells += button->name.ends_with(")") ? 1 : 0;
    EXPECT_GE(cells, 2u) << "names with their counts" << describe(table);
    EXPECT_EQ(table.unnamedControls(), std::vector<std::string>{}) << describe(table);
    ASSERT_NE(table.find("push button", "All, selected"), nullptr) << describe(table);
  }
  EXPECT_TRUE(testing::screenshot(program, "almanix_program_raw_table.png"));
  ASSERT_TRUE(testing::tabTo(program, testing::named("Homozygous Mutations")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturnKey));
  EXPECT_TRUE(program.waitFor(shows("Homozygous Mutations, selected")))
      << describe(program.screen());
}

}  // namespace
}  // namespace ov
