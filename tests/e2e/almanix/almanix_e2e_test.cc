// The real program against the dev cloud, read and driven over the accessibility bus: the
// Almanix reference from the home screen, a forum post's supplement chip to the card and the
// entry's full page, and a genome's nutrition link page with its raw supplement table from the
// public reports store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using namespace testing::keys;

using namespace std::chrono_literals;
using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;
using testing::signIn;

bool pressButton(const Program& program, const std::string& name) {
  AccessibleTree tree = program.screen();
  const AccessibleTree::Node* button = tree.find("push button", name);
  return button && AccessibleTree::press(*button);
}

// A copy of the build's assets in which one reference entry's page ends with more HTML, as a
// page taken from the reference's web site may (the shipped pages carry no links).
class AssetsWithPageEnding {
 public:
  AssetsWithPageEnding(const std::string& key, const std::string& ending) {
    std::filesystem::copy(testing::buildDir() / "share/orvanta/assets", path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path file = path() / "data/supplement-html-data.json";
    auto pages = nlohmann::ordered_json::parse(std::ifstream(file));
    pages.at(key) = pages.at(key).get<std::string>() + ending;
    std::ofstream(file, std::ios::trunc) << pages.dump();
  }
  std::filesystem::path path() const { return dir_ / "assets"; }

 private:
  testing::TempDir dir_;
};

bool isNode(const AccessibleTree::Node& node, const std::string& role, const std::string& name) {
  return node.role == role && node.name == name;
}

// Every shown node with its text, as a screen reader reads a web page (its paragraphs have
// text but no name).
std::string readOut(const AccessibleTree& tree) {
  std::string out;
  for (const AccessibleTree::Node& node : tree.nodes())
    out += node.role + ": " + node.name + " | " + AccessibleTree::textOf(node) + "\n";
  return out;
}

std::function<bool(const AccessibleTree&)> showsText(const std::string& text) {
  return [text](const AccessibleTree& t) { return readOut(t).find(text) != std::string::npos; };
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
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.has("Zinc") && !t.has("Magnesium");
  })) << describe(program.screen());

  // Type-ahead by keyboard: the suggestions come from the full supplement list. Magnesium's own
  // row is out of view, so the name shown is the suggestion's.
  ASSERT_TRUE(AccessibleTree::focus(*field));
  ASSERT_TRUE(AccessibleTree::typeText("magnes"));
  ASSERT_TRUE(program.waitFor(shows("Magnesium"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return !t.has("Jump to Z") && t.has("Magnesium");
  })) << describe(program.screen());
}

TEST(AlmanixE2eTest, ForumChipToTheCardAndTheFullPageWhoseScriptLinkDoesNothing) {
  const std::string scriptLink = "Show every form";
  const std::string webLink = "Folate on the reference site";
  const std::string webAddress = "https://www.orvanta.example/almanix/entry/folate.php";
  const AssetsWithPageEnding assets(
      "folate", "<p><a href=\"javascript:document.body.innerHTML='Scripted'\">" + scriptLink +
                    "</a></p><p><a href=\"" + webAddress + "\">" + webLink + "</a></p>");
  Program program(Program::Environment{.assetsDir = assets.path()});
  signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_TRUE(program.waitFor(shows("Orvanta Dashboard"))) << describe(program.screen());
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Forums")) << describe(program.screen());
  ASSERT_TRUE(testing::pressButtonStartingWith(program, "Orvanta Reports"))
      << describe(program.screen());

  // The seeded question names Folate in bold; posts other tests make may push it out of view.
  const std::string question = "How do you read the MTHFR section of the nutrition report?";
  const auto questionRow = [&](const AccessibleTree& t) -> const AccessibleTree::Node* {
    for (const AccessibleTree::Node* button : t.all("push button"))
      if (button->name.starts_with(question + ","))
        return button;
    return nullptr;
  };
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) { return questionRow(t) != nullptr; },
                              AccessibleTree::Scrolled::included))
      << describe(program.screen(AccessibleTree::Scrolled::included));
  {
    AccessibleTree list = program.screen(AccessibleTree::Scrolled::included);
    ASSERT_TRUE(AccessibleTree::press(*questionRow(list)));
  }
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.has("Mentioned Supplements") && t.find("push button", "Folate") != nullptr;
  })) << describe(program.screen());

  // By keyboard: Tab to the chip, Return opens the card (a dialog on this wide window).
  ASSERT_TRUE(testing::tabTo(program, [](const AccessibleTree::Node& node) {
    return isNode(node, "push button", "Folate");
  })) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.has("Almanix") && t.find("push button", "View Full Page") != nullptr &&
           t.find("push button", "Close") != nullptr;
  })) << describe(program.screen());
  // The summary is the page's article, without the links the page ends with.
  ASSERT_TRUE(program.waitFor(showsText("Other names: vitamin B9, folacin.")))
      << readOut(program.screen());
  {
    AccessibleTree card = program.screen();
    EXPECT_NE(card.find("document web", "Folate"), nullptr) << "the summary's title names it";
    EXPECT_FALSE(card.has(scriptLink)) << describe(card);
    EXPECT_EQ(card.unnamedControls(), std::vector<std::string>{}) << describe(card);
  }
  EXPECT_TRUE(testing::screenshot(program, "almanix_program_card.png"));

  ASSERT_TRUE(pressButton(program, "View Full Page"));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree& t) {
    return t.find("link", scriptLink) != nullptr && t.find("link", webLink) != nullptr;
  })) << describe(program.screen());
  {
    AccessibleTree page = program.screen();
    EXPECT_EQ(page.find("push button", "View Full Page"), nullptr) << "the card closed";
    EXPECT_NE(page.find("document web", "Folate"), nullptr) << describe(page);
    EXPECT_NE(page.find("heading", "Folate"), nullptr) << describe(page);
    EXPECT_EQ(page.unnamedControls(), std::vector<std::string>{}) << describe(page);
  }
  EXPECT_TRUE(testing::screenshot(program, "almanix_program_full_page.png"));

  // The script link by keyboard: focused and followed, it neither reaches the browser nor
  // changes the page.
  ASSERT_TRUE(testing::tabTo(program, [&](const AccessibleTree::Node& node) {
    return isNode(node, "link", scriptLink);
  })) << describe(program.screen());
  const std::string before = readOut(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  EXPECT_FALSE(program.waitFor(
      [&](const AccessibleTree& t) {
        return readOut(t) != before || !program.openedUrls().empty();
      },
      3s))
      << readOut(program.screen());
  EXPECT_EQ(program.openedUrls(), std::vector<std::string>{});
  EXPECT_EQ(readOut(program.screen()), before);

  // The web link after it, followed the same way, goes to the browser, and the page stays.
  ASSERT_TRUE(testing::tabTo(program, [&](const AccessibleTree::Node& node) {
    return isNode(node, "link", webLink);
  })) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([&](const AccessibleTree&) { return !program.openedUrls().empty(); }))
      << describe(program.screen());
  EXPECT_EQ(program.openedUrls(), std::vector<std::string>{webAddress});
  EXPECT_NE(program.screen().find("link", scriptLink), nullptr) << describe(program.screen());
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
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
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
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  EXPECT_TRUE(program.waitFor(shows("Homozygous Mutations, selected")))
      << describe(program.screen());
}

}  // namespace
}  // namespace ov
