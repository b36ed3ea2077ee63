// Legacy panels of the chip genome in the real program against the dev cloud, read and driven
// over the accessibility bus: each tile opens its visual report, its older-reports card (reached
// by keyboard below the fold) opens its page of links, and "Print / PDF" writes a file into the
// Downloads folder that passes qpdf's check with the panel's title. Every legacy panel of every
// demo genome is walked in-process by legacy_set_e2e_test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace testing::keys;

using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;

constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

struct Panel {
  const char* tile;
  const char* pdfTitle;
  const char* kind;  // in the PDF's file name
};

// The saved PDF whose name starts with the stem, once the program says where it went.
std::filesystem::path savedPdf(const Program& program, const std::string& stem) {
  const std::string prefix = "Saved to " + (program.downloads() / stem).string();
  std::filesystem::path file;
  program.waitFor([&](const AccessibleTree& t) {
    for (const auto& node : t.nodes()) {
      if (node.name.starts_with(prefix)) {
        file = node.name.substr(9, node.name.find(".pdf") + 4 - 9);
        return true;
      }
    }
    return false;
  });
  return file;
}

TEST(LegacySetProgramE2eTest, PanelsOpenTheirReportOlderReportsAndPdf) {
  const Panel panels[] = {
      {"Carrier Status Panel", "Carrier Status & Drug Response", "Carrier"},
      {"Lactation Panel", "Lactation Panel", "Lactation"},
      {"Critical Genetics Basic Panel", "Critical Genetics Basic Report", "Critical_Basic"},
  };
  Program program;
  testing::signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, kChipGenome));
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.tile);
    ASSERT_TRUE(testing::pressButtonStartingWith(program, panel.tile))
        << describe(program.screen());
    ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
      return t.find("push button", "Print / PDF") != nullptr;
    })) << describe(program.screen());
    EXPECT_FALSE(program.screen().has("This part of the application is not available yet."));
    EXPECT_EQ(program.screen().unnamedControls(), std::vector<std::string>{})
        << describe(program.screen());
    EXPECT_TRUE(testing::screenshot(program, std::string("legacy_program_") + panel.kind + ".png"));

    // The older-reports card is the report's last control: Shift+Tab from the top reaches it.
    ASSERT_TRUE(testing::tabTo(
        program, [](const AccessibleTree::Node& node) { return node.name == "Open"; },
        testing::TabDirection::backwards))
        << describe(program.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
    ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
      return t.find("push button", "Print / PDF") == nullptr && !t.all("push button").empty();
    })) << describe(program.screen());
    EXPECT_EQ(program.screen().unnamedControls(), std::vector<std::string>{})
        << describe(program.screen());
    ASSERT_TRUE(AccessibleTree::pressKey(kEscape));

    // The PDF, checked and titled as the panel.
    const std::string stem = std::string("Orvanta_") + panel.kind + "_Report_";
    ASSERT_TRUE(testing::pressButtonStartingWith(program, "Print / PDF"))
        << describe(program.screen());
    const std::filesystem::path file = savedPdf(program, stem);
    ASSERT_FALSE(file.empty()) << describe(program.screen());
    EXPECT_EQ(std::system(("qpdf --check '" + file.string() + "' > /dev/null").c_str()), 0) << file;
    const std::string title =
        "pdfinfo '" + file.string() + "' | grep -qx 'Title: *" + std::string(panel.pdfTitle) + "'";
    EXPECT_EQ(std::system(title.c_str()), 0) << file << " should be titled " << panel.pdfTitle;

    ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
    ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
      return t.find("push button", "Print / PDF") == nullptr;
    })) << describe(program.screen());
  }
}

}  // namespace
}  // namespace ov
