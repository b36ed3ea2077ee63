/*
 * Checks the plain functions behind the actions on posts and comments: which menu entries a user
 * gets, the wording of dialogs and notices, which links open, where inserted text lands, and when
 * a key or an edit sends something. They take values and return values, so no window or model is
 * needed.
 */
#include "app/forums/post/content_actions.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(ContentActionsTest, OwnContentIsEditedAndDeletedOnlyEvenByAnAdministrator) {
  // One user can be known by several ids, and content is own when its author equals one of them.
  const std::set<std::string> mine{"sub-1", "jane", "jane.doe"};
  EXPECT_TRUE(isOwnContent("jane", mine));
  EXPECT_FALSE(isOwnContent("someone", mine));
  EXPECT_FALSE(isOwnContent("jane", {}));  // before the ids are known nothing is own
  const std::vector<ContentAction> own{{"Edit", "edit"}, {"Delete", "delete"}};
  // The arguments are own content and administrator. Ownership is decided first, so an
  // administrator gets Remove only on the content of others.
  EXPECT_EQ(contentActions(true, false), own);
  EXPECT_EQ(contentActions(true, true), own);
  EXPECT_EQ(contentActions(false, false), (std::vector<ContentAction>{{"Report", "report"}}));
  EXPECT_EQ(contentActions(false, true),
            (std::vector<ContentAction>{{"Report", "report"}, {"Remove (moderator)", "remove"}}));
}

TEST(ContentActionsTest, TheFirstReportReasonIsSpam) {
  // The order matters: the report dialog opens with its first reason selected, so a report sent
  // without choosing goes out as "spam".
  EXPECT_EQ(reportReasons().front().key, "spam");
  EXPECT_EQ(reportReasons().front().label, "Spam or advertising");
  EXPECT_EQ(reportReasons().back().key, "other");
}

TEST(ContentActionsTest, PinAndLockSendTheOppositeAndSayTheNewValue) {
  // The argument is the present state. For an unpinned post newValue is true, the tooltip names
  // what a press will do, and the message tells what has been done.
  PostSwitch pin = pinSwitch(false);
  EXPECT_TRUE(pin.newValue);
  EXPECT_EQ(pin.message, "Post pinned");
  EXPECT_EQ(pin.tooltip, "Pin post");
  EXPECT_EQ(pinSwitch(true).message, "Post unpinned");
  EXPECT_EQ(pinSwitch(true).tooltip, "Unpin post");
  EXPECT_FALSE(lockSwitch(true).newValue);
  EXPECT_EQ(lockSwitch(true).message, "Post unlocked");
  EXPECT_EQ(lockSwitch(false).message, "Post locked");
  EXPECT_EQ(lockSwitch(false).tooltip, "Lock post");
}

TEST(ContentActionsTest, OnlyWebAndMailLinksOpen) {
  struct Case {
    std::optional<std::string> target;
    bool opens;
  };
  // The scheme decides: http, https and mailto open. An empty or missing target and a text without
  // a scheme are refused too.
  const std::vector<Case> cases = {
      {"https://example.com/a", true},
      {"http://example.com", true},
      {"mailto:help@example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ssh://host", false},
      {"", false},
      {std::nullopt, false},
      {"not a url", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(opensLink(c.target), c.opens) << c.target.value_or("(none)");
}

TEST(ContentActionsTest, ASupplementGoesAtTheCursorOrAtTheEnd) {
  // Offset 5 lies between the two blanks, and the cursor ends behind the inserted word: 5 + 9 =
  // 14. Without a cursor the word is appended, which gives 5 + 4 = 9.
  InsertedText middle = insertAtCursor("Take  daily", 5, "Magnesium");
  EXPECT_EQ(middle.text, "Take Magnesium daily");
  EXPECT_EQ(middle.cursor, 14u);
  InsertedText end = insertAtCursor("Take ", std::nullopt, "Zinc");
  EXPECT_EQ(end.text, "Take Zinc");
  EXPECT_EQ(end.cursor, 9u);
  // Offsets count characters, not bytes.
  InsertedText wide = insertAtCursor("Kaffee ☕ und ", 9, "Theanin");
  EXPECT_EQ(wide.text, "Kaffee ☕ Theaninund ");
  EXPECT_EQ(wide.cursor, 16u);
}

TEST(ContentActionsTest, EnterSendsUnlessShiftAltOrSending) {
  // The flags are Shift, Alt and a send already running; each of them alone stops the key. Enter
  // on the number pad does not send.
  EXPECT_TRUE(keySendsComment(GDK_KEY_Return, false, false, false));
  EXPECT_FALSE(keySendsComment(GDK_KEY_Return, true, false, false));
  EXPECT_FALSE(keySendsComment(GDK_KEY_Return, false, true, false));
  EXPECT_FALSE(keySendsComment(GDK_KEY_Return, false, false, true));
  EXPECT_FALSE(keySendsComment(GDK_KEY_KP_Enter, false, false, false));
  EXPECT_FALSE(keySendsComment(GDK_KEY_a, false, false, false));
}

TEST(ContentActionsTest, AnEditSendsOnlyAChangedNonEmptyText) {
  // The typed text is trimmed before it is compared with the stored one, and nullopt means there
  // is nothing to send.
  EXPECT_EQ(editToSend("Hello", "  Hello  "), std::nullopt);
  EXPECT_EQ(editToSend("Hello", "   "), std::nullopt);
  EXPECT_EQ(editToSend("Hello", "Hello there"), "Hello there");
  // A stored text that ends in a blank is sent again trimmed.
  EXPECT_EQ(editToSend("Hello ", "Hello "), "Hello");
}

TEST(ContentActionsTest, DialogTextsKeepTheirInnerQuotes) {
  // The flag selects the wording: true for a post, false for a comment.
  EXPECT_EQ(deleteText(false),
            "Its text is erased and the comment shows as \"[deleted]\" so replies keep their "
            "place. This cannot be undone.");
  EXPECT_EQ(deleteTitle(true), "Delete this post?");
  EXPECT_EQ(removeTitle(false), "Remove this comment?");
  EXPECT_EQ(reportTitle(true), "Report this post");
  // Here the flag means that the user had already reported the item, not that it is a post.
  EXPECT_EQ(reportAnswerText(true), "You already reported this. A moderator will review it.");
  EXPECT_EQ(reportAnswerText(false), "Thanks. A moderator will review it.");
}

}  // namespace
}  // namespace ov
