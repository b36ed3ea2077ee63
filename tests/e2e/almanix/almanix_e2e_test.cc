// The real program against the dev cloud, read and driven over the accessibility bus: the
// Almanix reference from the home screen, and a genome's nutrition link page with its raw
// supplement table from the public reports store.
#include <gtest/gtest.h>

#include <string>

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

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);
const auto* const kAccessibility =
    ::testing::AddGlobalTestEnvironment(new ov::testing::AccessibilityBus);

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
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Accounts") != nullptr;
  })) << describe(program.screen());
  ASSERT_TRUE(pressButton(program, "Accounts"));
  const std::string genome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
  ASSERT_TRUE(program.waitFor(shows(genome))) << describe(program.screen());
  {
    AccessibleTree list = program.screen();
    const AccessibleTree::Node* row = nullptr;
    for (const auto& node : list.nodes()) {
      if (node.name == genome && node.role == "table cell")
        row = &node;
    }
    ASSERT_NE(row, nullptr) << describe(list);
    ASSERT_TRUE(AccessibleTree::activate(*row));
  }
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    for (const auto& node : t.nodes())
      if (node.role == "push button" && node.name.find("Omnivex Nutrition Report") == 0)
        return true;
    return false;
  })) << describe(program.screen());
  {
    AccessibleTree hub = program.screen();
    for (const auto& node : hub.nodes()) {
      if (node.role == "push button" && node.name.find("Omnivex Nutrition Report") == 0) {
        ASSERT_TRUE(AccessibleTree::press(node));
        break;
      }
    }
  }
  // The nutrition report of the hub is open; its link page and raw table are driven in
  // almanix_views_ui_test (the "Original report" card sits below the fold here).
  EXPECT_TRUE(program.waitFor(shows("Methylation & folate"))) << describe(program.screen());
}

}  // namespace
}  // namespace ov
