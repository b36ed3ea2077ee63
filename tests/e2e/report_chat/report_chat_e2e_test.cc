// The report chat in the real program against the dev cloud, read and driven over the
// accessibility bus: the demo genome's hub tile, the terms accepted by keyboard, a question
// answered line by line with its tool status and citation chips, a chip's sheet opening the cited
// report and back, then the saved conversation in the sidebar, and in a narrow window the drawer,
// where it is renamed and deleted by keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace testing::keys;

using testing::AccessibleTree;
using testing::describe;
using testing::named;
using testing::Program;
using testing::screenshot;
using testing::shows;
using Node = AccessibleTree::Node;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);
const auto* const kAccessibility =
    ::testing::AddGlobalTestEnvironment(new ov::testing::AccessibilityBus);

// The demo login's microarray genome, which has the depression report.
constexpr const char* kGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kQuestion = "Which antidepressants suit me?";
constexpr const char* kNewTitle = "Antidepressants and my genes";
constexpr const char* kTerms = "I have read and accept these terms";

void expectEveryControlNamed(const Program& program, const std::string& screen) {
  const AccessibleTree tree = program.screen();
  EXPECT_EQ(tree.unnamedControls(), std::vector<std::string>{})
      << screen << " has controls without a name\n"
      << describe(tree);
}

const Node* findRole(const AccessibleTree& tree, const std::string& role,
                     const std::string& namePrefix) {
  for (const Node& node : tree.nodes()) {
    if (node.role == role && node.name.rfind(namePrefix, 0) == 0)
      return &node;
  }
  return nullptr;
}

bool pressRole(const Program& program, const std::string& role, const std::string& namePrefix) {
  if (!program.waitFor([&](const AccessibleTree& t) { return findRole(t, role, namePrefix); }))
    return false;
  AccessibleTree tree = program.screen();
  return AccessibleTree::press(*findRole(tree, role, namePrefix));
}

std::string answerText(const AccessibleTree& tree) {
  std::string text;
  for (const Node& node : tree.nodes()) {
    if (node.role == "text" && node.name == "Answer")
      text += AccessibleTree::textOf(node);
  }
  return text;
}

TEST(ReportChatE2eTest, ConsentAnAnswerWithCitationsTheCitedReportAndTheDrawer) {
  http::Client http;
  // No terms accepted and no conversations yet, whatever ran before.
  testing::devCloudControl(http, http::Method::Delete, "/report-chat");
  // The answer waits before its first tool line and again before its second until the test lets
  // it go: what the screen shows in between stays there for as long as the test looks.
  const json::Json held = testing::devCloudControl(
      http, http::Method::Post, "/faults",
      {{"service", "reportchat"}, {"operation", "chat"}, {"holdBefore", {1, 2}}, {"times", 1}});
  ASSERT_TRUE(held.contains("id")) << held.dump();
  const auto release = [&] {
    testing::devCloudControl(http, http::Method::Post, "/faults/release", {{"id", held.at("id")}});
  };

  Program program;
  testing::signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, kGenome));
  // The tile lies below the report tiles: Tab brings it into view.
  ASSERT_TRUE(program.waitFor(shows("Depression Panel"))) << describe(program.screen());
  ASSERT_TRUE(testing::tabTo(program, named("Ask About Your Reports")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));

  // The terms, accepted by keyboard: Tab to the tick box, Space, then the main button.
  ASSERT_TRUE(program.waitFor(shows("Before you chat about your reports")))
      << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows(kTerms))) << describe(program.screen());
  expectEveryControlNamed(program, "consent page");
  EXPECT_TRUE(screenshot(program, "report_chat_consent.png"));
  ASSERT_TRUE(testing::tabTo(program, named(kTerms))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(testing::tabTo(program, named("Agree and continue"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));

  // The question typed into the composer and sent with Return.
  ASSERT_TRUE(program.waitFor(shows("Ask anything about your reports")))
      << describe(program.screen());
  expectEveryControlNamed(program, "empty conversation");
  ASSERT_TRUE(testing::tabTo(program, named("Ask about your results")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText(kQuestion));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Thinking…"))) << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "report_chat_thinking.png"));
  release();
  ASSERT_TRUE(program.waitFor(shows("Reading your report overview…")))
      << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "report_chat_tool_status.png"));
  release();

  // The answer arrives piece by piece; its chips come when it is complete.
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return answerText(t).find("HTR2A") != std::string::npos;
  })) << describe(program.screen());
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "push button", "2 · Depression side effects · CYP2C19") != nullptr;
  })) << describe(program.screen());
  {
    const AccessibleTree tree = program.screen();
    EXPECT_NE(findRole(tree, "push button", "1 · Depression · HTR2A"), nullptr);
    EXPECT_NE(findRole(tree, "push button", "3 · Depression side effects · HTR2A"), nullptr);
    EXPECT_NE(findRole(tree, "push button", "Helpful"), nullptr);
    const std::string text = answerText(tree);
    EXPECT_NE(text.find("CYP2C19 (rs4244285)"), std::string::npos) << text;
    EXPECT_EQ(text.find("[[cite:"), std::string::npos) << "markers become numbered links";
  }
  expectEveryControlNamed(program, "answered conversation");
  EXPECT_TRUE(screenshot(program, "report_chat_answer.png"));

  // A chip's sheet leads to the cited report (the side-effect rows live in the depression report).
  ASSERT_TRUE(pressRole(program, "push button", "2 · Depression side effects · CYP2C19"));
  ASSERT_TRUE(program.waitFor(shows("From your Depression side effects")))
      << describe(program.screen());
  EXPECT_TRUE(program.screen().has("Gene: CYP2C19"));
  EXPECT_TRUE(program.screen().has("Variant: rs4244285"));
  EXPECT_TRUE(screenshot(program, "report_chat_citation.png"));
  ASSERT_TRUE(pressRole(program, "push button", "Open Depression side effects"));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return !t.has("Ask About Your Reports") && !t.has("From your Depression side effects");
  })) << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "report_chat_cited_report.png"));
  ASSERT_TRUE(pressRole(program, "push button", "Back")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("Ask About Your Reports"))) << describe(program.screen());
  EXPECT_NE(answerText(program.screen()).find("HTR2A"), std::string::npos);

  // The saved conversation in the sidebar of the wide window.
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "push button", kQuestion) != nullptr;
  })) << describe(program.screen());
  expectEveryControlNamed(program, "conversation list");
  EXPECT_TRUE(screenshot(program, "report_chat_sessions.png"));

  // A narrow window has no sidebar: the conversations open in a drawer from the app bar.
  ASSERT_TRUE(program.resizeWindow(720, 900));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "push button", "Conversations") != nullptr &&
           findRole(t, "push button", kQuestion) == nullptr;
  })) << describe(program.screen());
  ASSERT_TRUE(pressRole(program, "push button", "Conversations"));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "push button", kQuestion) != nullptr;
  })) << describe(program.screen());
  expectEveryControlNamed(program, "conversation drawer");
  EXPECT_TRUE(screenshot(program, "report_chat_drawer.png"));

  // Rename by keyboard: from the drawer's search field Tab reaches the conversation's options;
  // Space opens them with "Rename" chosen, Return opens the dialog with the title selected.
  const std::string menu = std::string("Conversation options, ") + kQuestion;
  ASSERT_TRUE(program.waitFor(testing::focusOn("Search conversations")))
      << describe(program.screen());
  ASSERT_TRUE(testing::tabTo(program, named(menu))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kSpace));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "menu item", "Pin to top") != nullptr;
  })) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(testing::focusOn("Rename conversation")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText(kNewTitle));
  EXPECT_TRUE(screenshot(program, "report_chat_rename_dialog.png"));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "push button", kNewTitle) != nullptr &&
           findRole(t, "push button", kQuestion) == nullptr;
  })) << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "report_chat_renamed.png"));

  // Delete: the focus is back on the renamed conversation's options; the menu's last entry,
  // then "Delete" in the confirmation.
  const std::string renamedMenu = std::string("Conversation options, ") + kNewTitle;
  ASSERT_TRUE(program.waitFor(testing::focusOn(renamedMenu))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return findRole(t, "menu item", "Delete") != nullptr;
  })) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kDown));
  ASSERT_TRUE(AccessibleTree::pressKey(kDown));
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Delete this conversation?"))) << describe(program.screen());
  EXPECT_TRUE(
      program.screen().has(std::string("\"") + kNewTitle + "\" will be permanently deleted."));
  expectEveryControlNamed(program, "delete dialog");
  EXPECT_TRUE(screenshot(program, "report_chat_delete_dialog.png"));
  ASSERT_TRUE(testing::tabTo(program, [](const Node& node) { return node.name == "Delete"; }))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  // Gone once the list has loaded again (with other conversations, or none).
  const auto gone = [](const AccessibleTree& t) {
    const bool loaded = t.has("Your conversations will appear here.") ||
                        findRole(t, "toggle button", "Conversation options, ") != nullptr;
    return loaded && !t.has("Delete this conversation?") &&
           findRole(t, "push button", kNewTitle) == nullptr;
  };
  ASSERT_TRUE(program.waitFor(gone, AccessibleTree::Scrolled::included))
      << describe(program.screen());
  EXPECT_TRUE(screenshot(program, "report_chat_deleted.png"));

  // Still gone when the drawer is closed with Escape and opened again.
  ASSERT_TRUE(AccessibleTree::pressKey(kEscape));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return !t.has("Search conversations") && t.has("Ask About Your Reports");
  })) << describe(program.screen());
  ASSERT_TRUE(pressRole(program, "push button", "Conversations"));
  ASSERT_TRUE(program.waitFor(gone, AccessibleTree::Scrolled::included))
      << describe(program.screen());
}

}  // namespace
}  // namespace ov
