/*
 * Covers sending a message, with the checks that can stop it, and finding messages by text or by
 * day. Time labels, the content filter and the short room texts are tested as plain functions. The
 * fixture tests run a ChatRoomController over a RoomCloud: type fills the input, sendMessage
 * starts the work, and settle waits until a snack, a request or a message shows the outcome. A
 * send that is refused or fails must leave the typed text in the input.
 */
#include <gtest/gtest.h>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/message_filter.h"
#include "app/group_chat/room/room_format.h"
#include "cloud/api/api_exception.h"
#include "tests/app/group_chat/room/room_fakes.h"

namespace ov {
namespace {

using json::Json;
using testing::groupOf;
using testing::messageJson;
using testing::RoomCloud;
using testing::settle;
using testing::spin;
using namespace std::chrono;
using namespace std::chrono_literals;

// Builds an instant in UTC: sys_days gives midnight of the date and the time of day is added. The
// zone for display goes separately to formatMessageTime.
system_clock::time_point utc(int y, unsigned m, unsigned d, int h, int min) {
  return sys_days(year{y} / month{m} / day{d}) + hours(h) + minutes(min);
}

TEST(MessageTime, ByDistanceFromToday) {
  const auto now = utc(2026, 12, 16, 12, 0);  // a Wednesday
  // Yesterday goes by the calendar, not by elapsed hours: 23:59 on the 15th is only about twelve
  // hours before now. The 10th at 12:01, one minute short of six full days ago, still shows its
  // weekday, while the 8th shows a date.
  struct Case {
    system_clock::time_point at;
    const char* shown;
  } cases[] = {
      {utc(2026, 12, 16, 0, 5), "00:05"},           {utc(2026, 12, 15, 23, 59), "Yesterday 23:59"},
      {utc(2026, 12, 15, 0, 0), "Yesterday 00:00"}, {utc(2026, 12, 13, 9, 30), "Sun 09:30"},
      {utc(2026, 12, 10, 12, 1), "Thu 12:01"},      {utc(2026, 12, 8, 9, 30), "Dec 8, 09:30"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatMessageTime(c.at, now, "UTC"), c.shown);
}

// In Berlin now is 09:00 on the 16th, the same local day as the message, so the bare time is
// shown. Comparing UTC days would give Yesterday.
TEST(MessageTime, UsesTheLocalCalendarDay) {
  // 23:30 UTC on the 15th is already the 16th in Berlin.
  EXPECT_EQ(formatMessageTime(utc(2026, 12, 15, 23, 30), utc(2026, 12, 16, 8, 0), "Europe/Berlin"),
            "00:30");
}

TEST(ContentFilter, WordsUuidsAndBoundaries) {
  // True means the text may be sent. Word entries come in two kinds, those that match a whole word
  // and those that match the start of one. A UUID is found anywhere, even with letters attached,
  // but the one with four groups lacks its fifth and passes.
  struct Case {
    const char* text;
    bool allowed;
  } cases[] = {
      {"see you at the class", true},  // "ass" only inside a word
      {"I assume so", true},           // whole-word entry: a longer word passes
      {"what an ass", false},          // whole word
      {"ASS!", false},                 // any case
      {"shitty weather", false},       // a word-start entry also rejects longer words
      {"Scunthorpe is a town", true},  // inside, not at the start of a word
      {"  holy shit  ", false},
      {"id 3F2B8C1E-7A4D-4E6B-9C2A-1D5E8F7A6B01 here", false},
      {"xx3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01yy", false},  // not anchored
      {"3f2b8c1e-7a4d-4e6b-9c2a", true},
      {"Zinc and magnesium tonight", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(validateChatMessage(c.text), c.allowed) << c.text;
}

TEST(RoomTexts, BadgesTypingAndPreview) {
  EXPECT_EQ(threadBadgeLabel(1, false), "View 1 reply");
  EXPECT_EQ(threadBadgeLabel(3, false), "View 3 replies");
  EXPECT_EQ(threadBadgeLabel(3, true), "Hide replies");
  EXPECT_EQ(nestedBadgeLabel(2, false), "2 replies");
  EXPECT_EQ(nestedBadgeLabel(1, false), "1 reply");
  EXPECT_EQ(typingLine({}), "");
  EXPECT_EQ(typingLine({"ann"}), "ann is typing...");
  EXPECT_EQ(typingLine({"ann", "bob"}), "ann and bob are typing...");
  EXPECT_EQ(typingLine({"ann", "bob", "cy"}), "3 people are typing...");
  // The preview keeps 50 characters, not 50 bytes. 49 letters plus "éé" make 51 characters, so the
  // cut falls after the first é and never inside its two bytes.
  const std::string fifty(50, 'a');
  EXPECT_EQ(replyPreviewText(fifty), fifty);
  EXPECT_EQ(replyPreviewText(fifty + "b"), fifty + "...");
  EXPECT_EQ(replyPreviewText(std::string(49, 'a') + "éé"), std::string(49, 'a') + "é...");
  // A reply lies one level below the depth passed in: 3 gives 4, and a missing depth counts as 0
  // and gives 1. With the flag false the depth is ignored and the result is 0.
  EXPECT_EQ(replyDepth(std::nullopt, true), 1);
  EXPECT_EQ(replyDepth(3, true), 4);
  EXPECT_EQ(replyDepth(4, false), 0);
}

// The lists of snacks and dialogs belong to the fixture and gather from every room a test opens,
// so their sizes and positions count over the whole test, not per room.
class RoomSendingTest : public ::testing::Test {
 protected:
  // Both signals are connected before start because the warning dialog is raised while the room
  // opens; a later connection would miss it. Encryption is off, so a test can compare the content
  // of a request with the typed text.
  std::unique_ptr<ChatRoomController> open(std::string groupId = "g1") {
    ChatGroup::Fields f;
    f.id = std::move(groupId);
    f.name = "General";
    f.type = ChatGroupType::public_;
    f.createdBy = "founder@example.com";
    f.encryptionEnabled = false;
    auto room = std::make_unique<ChatRoomController>(cloud_.dependencies(), ChatGroup(f));
    room->signal_snack().connect([this](const RoomSnack& s) { snacks_.push_back(s); });
    room->signal_dialog().connect([this](const RoomDialog& d) { dialogs_.push_back(d.kind); });
    room->start();
    spin();
    cloud_.timers.advance(300ms);
    settle([&] { return !room->state().isLoading; });
    return room;
  }
  // Puts the caret at the end by passing the byte length for both selection ends. The texts typed
  // in these tests are ASCII, so bytes and characters agree.
  void type(ChatRoomController& room, const std::string& text) {
    room.onInputChanged(text, static_cast<long>(text.size()), static_cast<long>(text.size()));
  }

  RoomCloud cloud_;
  std::vector<RoomSnack> snacks_;
  std::vector<RoomDialog::Kind> dialogs_;
};

TEST_F(RoomSendingTest, AWarnedUserSeesTheDialogOncePerGroupPerRun) {
  cloud_.moderation.kind = RoomModerationStatus::Kind::warned;
  auto room = open("g1");
  EXPECT_EQ(dialogs_, (std::vector<RoomDialog::Kind>{RoomDialog::Kind::warning}));
  // A warning does not block sending, unlike the muted state in the next test.
  type(*room, "still allowed");
  room->sendMessage();
  settle([&] { return room->state().messages.size() == 1; });
  // The first room is destroyed so that the reopened one cannot rely on its own state. The record
  // of a shown warning must live outside the controller and go by group id: g1 adds no second
  // dialog, g2 adds its own.
  room.reset();
  auto again = open("g1");
  auto other = open("g2");
  EXPECT_EQ(dialogs_,
            (std::vector<RoomDialog::Kind>{RoomDialog::Kind::warning, RoomDialog::Kind::warning}));
}

TEST_F(RoomSendingTest, AMutedUserIsToldTwiceAndNothingIsSent) {
  auto room = open();
  // The status changes only after the room has opened, so the refusal has to come from a check
  // made when sending, not from what was learned while loading.
  cloud_.moderation.kind = RoomModerationStatus::Kind::muted;
  cloud_.moderation.displayMessage = "You are muted for 59 minutes";
  type(*room, "hello");
  room->sendMessage();
  // One refused send gives two snacks, a warning first and then an error that carries the display
  // message of the status.
  settle([&] { return snacks_.size() == 2; });
  EXPECT_EQ(snacks_[0].tone, RoomSnack::Tone::warning);
  EXPECT_EQ(snacks_[1].tone, RoomSnack::Tone::error);
  EXPECT_EQ(snacks_[1].text, "You are muted for 59 minutes");
  EXPECT_EQ(cloud_.count("SendMessage"), 0);
  EXPECT_EQ(room->inputText(), "hello");
}

TEST_F(RoomSendingTest, OnlySpacesSendNothingAndAskNothing) {
  auto room = open();
  // Opening the room may already have asked for the status, so the counts are taken here and
  // compared later instead of being tested against zero.
  const int asked = cloud_.moderationAsks;
  const int before = cloud_.count("SendMessage");
  type(*room, "   ");
  room->sendMessage();
  // Nothing is expected to happen, so settle would have no condition to wait for. spin lets queued
  // work run before the counts are read.
  spin();
  EXPECT_EQ(cloud_.moderationAsks, asked);
  EXPECT_EQ(cloud_.count("SendMessage"), before);
  EXPECT_TRUE(snacks_.empty());
}

TEST_F(RoomSendingTest, RejectedAndTooDeepRepliesKeepTheText) {
  auto room = open();
  type(*room, "you ass");
  room->sendMessage();
  settle([&] { return !snacks_.empty(); });
  EXPECT_EQ(snacks_.back().text, "Message rejected: No UUIDs or profanity allowed.");
  EXPECT_EQ(room->inputText(), "you ass");

  // The last two arguments are the parent id and the depth. A reply to depth 4 would be at 5,
  // which is refused. The message is parsed straight from the JSON, so the room need not have
  // loaded it.
  cloud_.messages.push_back(
      messageJson("deep", "ann@example.com", "x", "2026-12-15T10:00:00.000Z", "p", 4));
  room->startReplyTo(Message::fromJson(cloud_.messages.back()));
  type(*room, "fine words");
  room->sendMessage();
  // The snack for the rejected text is still in the list, so the second refusal brings the size to
  // two.
  settle([&] { return snacks_.size() == 2; });
  EXPECT_EQ(snacks_.back().text, "Maximum reply depth reached. Please reply to a parent message.");
  EXPECT_TRUE(room->state().replyingTo);
  EXPECT_EQ(cloud_.count("SendMessage"), 0);
}

TEST_F(RoomSendingTest, ATopLevelMessageCarriesDepthZeroAndNoOptionalFields) {
  auto room = open();
  type(*room, "plain");
  room->sendMessage();
  settle([&] { return cloud_.count("SendMessage") == 1; });
  // Optional fields must be left out, not sent as null, which is why the test asks contains
  // instead of comparing values.
  const Json vars = cloud_.named("SendMessage").front().variables;
  EXPECT_EQ(vars["depth"], 0);
  EXPECT_FALSE(vars.contains("parentMessageId"));
  EXPECT_FALSE(vars.contains("mentionedUserIds"));
  EXPECT_EQ(vars["content"], "plain");
}

TEST_F(RoomSendingTest, GraphQLErrorsAndNetworkFailuresAreShownAndKeepTheText) {
  auto room = open();
  // An answer that contains errors and a thrown exception are reported differently. The first
  // shows the server's message behind a prefix; the second, further down, replaces the exception's
  // own text with advice about the connection.
  cloud_.answers["SendMessage"] = [](const cloud::GraphQLRequest&) {
    cloud::GraphQLResponse r;
    r.errors.push_back({"You are muted in this group", "Unauthorized", nullptr});
    return r;
  };
  type(*room, "hello");
  room->sendMessage();
  settle([&] { return !snacks_.empty(); });
  EXPECT_EQ(snacks_.back().text, "Failed to send: GraphQL Error: You are muted in this group");
  EXPECT_EQ(room->inputText(), "hello");
  EXPECT_TRUE(room->state().messages.empty());

  cloud_.answers["SendMessage"] = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw cloud::ApiException(cloud::ApiException::Kind::network, "A network error occurred.");
  };
  // Nothing is typed again: this send works with the "hello" that the first failure left in the
  // input.
  room->sendMessage();
  settle([&] { return snacks_.size() == 2; });
  EXPECT_EQ(snacks_.back().text,
            "Error sending message: Could not reach the server. Check your connection and try "
            "again.");
  EXPECT_EQ(room->inputText(), "hello");
}

TEST_F(RoomSendingTest, ThreeSearchResultsWrapAround) {
  cloud_.messages = {messageJson("a", "ann@example.com", "Zinc first", "2026-12-15T10:00:00.000Z"),
                     messageJson("b", "ann@example.com", "nothing", "2026-12-15T10:01:00.000Z"),
                     messageJson("c", "ann@example.com", "more zinc", "2026-12-15T10:02:00.000Z"),
                     messageJson("d", "ann@example.com", "ZINC again", "2026-12-15T10:03:00.000Z")};
  auto room = open();
  std::vector<std::string> scrolled;
  room->signal_scroll_to().connect([&](const std::string& id) { scrolled.push_back(id); });
  room->toggleSearch();
  // One letter is too short to search, although three of the messages contain a z.
  room->onSearchChanged("z");
  EXPECT_TRUE(room->state().searchResults.empty());
  room->onSearchChanged("zi");
  settle([&] { return room->state().searchResults.size() == 3; });
  // Results ignore case and run from the oldest message to the newest, and the first one is
  // scrolled to at once.
  EXPECT_EQ(room->state().searchResults, (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(scrolled.back(), "a");
  // The index counts from 0 and searchPosition shows it one higher. Two steps from 0 reach 2,
  // shown as "3/3", a third wraps to 0, and one step back from there returns to the last result,
  // d.
  room->nextMatch();
  room->nextMatch();
  EXPECT_EQ(searchPosition(room->state().currentSearchIndex, 3), "3/3");
  room->nextMatch();
  EXPECT_EQ(searchPosition(room->state().currentSearchIndex, 3), "1/3");
  room->previousMatch();
  EXPECT_EQ(searchPosition(room->state().currentSearchIndex, 3), "3/3");
  EXPECT_EQ(scrolled.back(), "d");
  room->toggleSearch();
  EXPECT_TRUE(room->state().searchResults.empty());
  EXPECT_EQ(room->state().searchQuery, "");
  EXPECT_EQ(room->state().currentSearchIndex, 0u);
}

TEST_F(RoomSendingTest, AJumpToADayBeforeEveryMessageLoadsAllPagesAndSaysSo) {
  // Messages are one minute apart: m0 to m199 run from 00:00 to 03:19 on the 14th, and m200 to
  // m329 from 00:00 to 02:09 on the 15th.
  for (int i = 0; i < 330; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "2026-12-1%dT%02d:%02d:00.000Z", 4 + i / 200, (i % 200) / 60,
                  (i % 200) % 60);
    cloud_.messages.push_back(messageJson("m" + std::to_string(i), "ann@example.com", "x", at));
  }
  auto room = open();
  // No message is as old as Dec 1, so the jump can stop only when the history is used up, and the
  // room then holds all 330 messages.
  async::runUntilComplete(room->jumpToDate(year{2026} / 12 / 1));
  EXPECT_EQ(room->state().messages.size(), 330u);
  ASSERT_FALSE(snacks_.empty());
  EXPECT_EQ(snacks_.back().text, "No messages found on Dec 1, 2026");
  std::vector<std::string> scrolled;
  // Connected after the first jump, so the list holds only the target of the second.
  room->signal_scroll_to().connect([&](const std::string& id) { scrolled.push_back(id); });
  async::runUntilComplete(room->jumpToDate(year{2026} / 12 / 15));
  ASSERT_EQ(scrolled.size(), 1u);
  // m200 was sent exactly at midnight: it belongs to the day before.
  EXPECT_EQ(scrolled.front(), "m201");
}

}  // namespace
}  // namespace ov
