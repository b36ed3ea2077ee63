/*
 * Drives ChatRoomController against an in-memory RoomCloud. open() connects the signals, starts
 * the room and moves the clock past the pause before loading. A test then calls the room as a user
 * would, or pushes events into a subscription stream, and waits with settle until the state shows
 * the outcome. Timers are moved on by hand, and the requests the cloud has kept are counted to
 * show what was sent and what was not.
 */
#include "app/group_chat/room/chat_room_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cloud/api/api_exception.h"
#include "tests/app/group_chat/room/room_fakes.h"

namespace ov {
namespace {

using json::Json;
using testing::FakeStream;
using testing::groupOf;
using testing::memberJson;
using testing::messageJson;
using testing::RoomCloud;
using testing::settle;
using testing::spin;
using namespace std::chrono_literals;

// The room is a local of each test and cloud_ a member of the fixture, so the room is destroyed
// before the back end it uses. Snacks and dialogs collect over all rooms a test opens with open().
class ChatRoomControllerTest : public ::testing::Test {
 protected:
  std::unique_ptr<ChatRoomController> open(bool encrypted = false,
                                           ChatGroupType type = ChatGroupType::public_) {
    auto room =
        std::make_unique<ChatRoomController>(cloud_.dependencies(), groupOf(encrypted, type));
    // Connected before start, so that a message shown during opening is caught too; the key tests
    // read snacks_ straight after open().
    room->signal_snack().connect([this](const RoomSnack& s) { snacks_.push_back(s.text); });
    room->signal_dialog().connect([this](const RoomDialog& d) { dialogs_.push_back(d.kind); });
    room->start();
    // Lets the started room reach its pause, so that a timer is waiting when the clock moves.
    spin();
    cloud_.timers.advance(300ms);  // the pause before the loads
    settle([&] { return !room->state().isLoading; });
    return room;
  }

  // Keeps the order of the state, so comparing the result also checks the sorting.
  std::vector<std::string> ids(const ChatRoomController& room) const {
    std::vector<std::string> out;
    for (const Message& m : room.state().messages)
      out.push_back(m.id());
    return out;
  }

  // The newest stream, because a reopened subscription adds one and the old one stays in the list.
  // Null until one has been opened.
  std::shared_ptr<FakeStream::Shared> messageStream() {
    auto streams = cloud_.streamsOf("onCreateMessage");
    return streams.empty() ? nullptr : streams.back();
  }

  void type(ChatRoomController& room, const std::string& text) {
    // size() counts bytes, which equals the number of characters for the ASCII texts used here.
    room.onInputChanged(text, static_cast<long>(text.size()), static_cast<long>(text.size()));
  }

  RoomCloud cloud_;
  std::vector<std::string> snacks_;
  std::vector<RoomDialog::Kind> dialogs_;
};

// The same message reaches the room twice, from the send and from the subscription. Its id stays
// in sentMessageIds until the echo arrives, and the echo must remove the id without adding a
// second row.
TEST_F(ChatRoomControllerTest, AMessageSentHereAndEchoedShowsOnce) {
  auto room = open(true);
  messageStream()->signal(cloud::SubscriptionEvent::Kind::started);
  spin();
  type(*room, "hello there");
  room->sendMessage();
  settle([&] { return room->state().messages.size() == 1; });
  const Message sent = room->state().messages.front();
  // The state keeps the sealed content; the readable text comes from displayText.
  EXPECT_EQ(sent.content(), "enc:hello there");
  EXPECT_EQ(*room->displayText(sent), "hello there");
  EXPECT_TRUE(room->state().sentMessageIds.contains(sent.id()));
  EXPECT_EQ(room->inputText(), "");

  // The echo is the record the back end stored for the send, so it carries the same id.
  messageStream()->data({{"onCreateMessage", cloud_.messages.back()}});
  spin();
  EXPECT_EQ(ids(*room), (std::vector<std::string>{sent.id()}));
  EXPECT_FALSE(room->state().sentMessageIds.contains(sent.id()));
  // A later event for a loaded message changes nothing either.
  messageStream()->data({{"onCreateMessage", cloud_.messages.back()}});
  spin();
  EXPECT_EQ(room->state().messages.size(), 1u);
}

TEST_F(ChatRoomControllerTest, ADoublePressSendsOnce) {
  auto room = open();
  // Holds the send open, so that the later presses fall while the first is still under way.
  cloud_.holdSends.emplace();
  type(*room, "once");
  room->sendMessage();
  room->sendMessage();
  spin();
  // The second press came before the loop had run, this one comes after it. Both have to be
  // ignored.
  room->sendMessage();
  cloud_.holdSends->complete(true);
  settle([&] { return room->state().messages.size() == 1; });
  // Gives a wrongly started second send the chance to show up before the requests are counted.
  spin();
  EXPECT_EQ(cloud_.count("SendMessage"), 1);
}

TEST_F(ChatRoomControllerTest, AReplyIntoAnOpenThreadIsAppendedAndTheParentCountRises) {
  cloud_.messages = {
      messageJson("p", "ann@example.com", "parent", "2026-12-15T10:00:00.000Z"),
      messageJson("r1", "ann@example.com", "one", "2026-12-15T10:01:00.000Z", "p", 1)};
  auto room = open();
  // r1 arrived with the first page, so opening the thread can be served from what is loaded.
  room->toggleThreadExpansion("p");
  settle([&] { return room->state().expandedThreads.contains("p"); });
  EXPECT_EQ(room->state().threadReplies.at("p").size(), 1u);
  EXPECT_EQ(cloud_.count("RepliesByParentMessage"), 0) << "loaded replies need no request";

  messageStream()->data({{"onCreateMessage", messageJson("r2", "bob@example.com", "two",
                                                         "2026-12-15T10:02:00.000Z", "p", 1)}});
  spin();
  ASSERT_EQ(room->state().threadReplies.at("p").size(), 2u);
  EXPECT_EQ(room->state().threadReplies.at("p").back().id(), "r2");
  // The two counts differ on purpose of the check: the parent's own count rises only with the
  // event for r2 and reads 1, while loadedReplyCount finds r1 and r2 and gives 2.
  EXPECT_EQ(room->state().messages.front().replyCount(), 1);
  EXPECT_EQ(room->loadedReplyCount("p"), 2u);

  // A reply sent from here to the parent (which has no depth) goes with depth 1 and also lands
  // in the thread.
  room->startReplyTo(room->state().messages.front());
  type(*room, "three");
  room->sendMessage();
  settle([&] { return room->state().threadReplies.at("p").size() == 3; });
  EXPECT_EQ(cloud_.named("SendMessage").back().variables["depth"], 1);
  EXPECT_EQ(cloud_.named("SendMessage").back().variables["parentMessageId"], "p");
  // A finished send clears the reply target, so the next message does not land in the thread by
  // accident.
  EXPECT_FALSE(room->state().replyingTo);
  EXPECT_EQ(room->state().messages.front().replyCount(), 2);
}

TEST_F(ChatRoomControllerTest, RepliesStayInlineOnlyWhileTheirParentHasAtMostThree) {
  struct Case {
    int replies;
    bool inline_;
  };
  // 3 and 4 are the two sides of the limit: three replies are all shown inline, while a fourth
  // hides all four and not just the last.
  for (const Case c : {Case{1, true}, Case{3, true}, Case{4, false}, Case{6, false}}) {
    cloud_.messages = {messageJson("p", "ann@example.com", "parent", "2026-12-15T10:00:00.000Z"),
                       messageJson("q", "ann@example.com", "other", "2026-12-15T10:00:30.000Z")};
    // For i from 0 to 5 the times run from 10:01 to 10:06, ahead of the lone reply at 10:09. The
    // single digit leaves no room for more than nine replies.
    for (int i = 0; i < c.replies; ++i)
      cloud_.messages.push_back(messageJson("r" + std::to_string(i), "bob@example.com", "reply",
                                            "2026-12-15T10:0" + std::to_string(i + 1) + ":00.000Z",
                                            "p", 1));
    // Replies are counted per parent: s is the only reply to q and stays visible even when p has
    // six.
    cloud_.messages.push_back(
        messageJson("s", "bob@example.com", "lone", "2026-12-15T10:09:00.000Z", "q", 1));
    auto room = open();
    // p, q and s are the extra 3, so four replies give 7 messages. Hidden replies are still
    // loaded; displayMessages merely leaves them out.
    ASSERT_EQ(ids(*room).size(), static_cast<std::size_t>(c.replies) + 3);
    std::vector<std::string> shown;
    for (const Message* m : room->displayMessages())
      shown.push_back(m->id());
    std::vector<std::string> expected;
    // Built from the loaded order, so the comparison covers the order of the shown messages as
    // well.
    for (const std::string& id : ids(*room)) {
      if (id == "p" || id == "q" || id == "s" || c.inline_)
        expected.push_back(id);
    }
    EXPECT_EQ(shown, expected) << c.replies << " replies";
  }
}

TEST_F(ChatRoomControllerTest, OlderPagesLoadOnlyWhileATokenExists) {
  // 320 messages fill the first page of 300 and leave 20 for an older page of 50, after which no
  // token remains.
  for (int i = 0; i < 320; ++i) {
    char at[32];
    // One message a minute: i = 319 becomes 05:19, so the times rise with i.
    std::snprintf(at, sizeof at, "2026-12-14T%02d:%02d:00.000Z", i / 60, i % 60);
    cloud_.messages.push_back(messageJson("m" + std::to_string(i), "ann@example.com", "x", at));
  }
  auto room = open();
  EXPECT_EQ(room->state().messages.size(), 300u);
  EXPECT_EQ(cloud_.named("ListMessageByGroupIdAndCreatedAt").front().variables["limit"], 300);
  ASSERT_TRUE(room->state().nextToken);
  room->onScrolledNearOldest();
  settle([&] { return room->state().messages.size() == 320; });
  EXPECT_EQ(cloud_.named("ListMessageByGroupIdAndCreatedAt").back().variables["limit"], 50);
  EXPECT_FALSE(room->state().nextToken);
  // Older messages go in front of the loaded ones.
  EXPECT_EQ(room->state().messages.front().id(), "m0");
  const int pages = cloud_.count("ListMessageByGroupIdAndCreatedAt");
  // Without a token, scrolling must not send another request, so the count stays as it was.
  room->onScrolledNearOldest();
  spin();
  EXPECT_EQ(cloud_.count("ListMessageByGroupIdAndCreatedAt"), pages);
}

// Rows are drawn once: whenever the room announces a change, every loaded message's text is
// already known, for the first page and for older pages alike, a failed one included.
TEST_F(ChatRoomControllerTest, PagesArriveWithTheirTextsKnown) {
  for (int i = 0; i < 320; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "2026-12-14T%02d:%02d:00.000Z", i / 60, i % 60);
    // Message 310 is not in sealed form and cannot be decrypted. It belongs to the first page, m20
    // to m319, and still has to have a text when that page is announced.
    cloud_.messages.push_back(messageJson("m" + std::to_string(i), "ann@example.com",
                                          i == 310 ? "not sealed" : "enc:text " + std::to_string(i),
                                          at));
  }
  // Built directly and not through open(), because the handler must be connected before start to
  // see the first announcement.
  ChatRoomController room(cloud_.dependencies(), groupOf(true));
  std::size_t unknownSeen = 0;
  std::size_t largestSeen = 0;
  room.signal_changed().connect([&] {
    const ChatRoomState& s = room.state();
    largestSeen = std::max(largestSeen, s.messages.size());
    for (const Message& m : s.messages) {
      const auto text = s.decryptedTexts.find(m.id());
      // Adds 1 both for a missing entry and for an entry that holds no value yet.
      unknownSeen += text == s.decryptedTexts.end() || !text->second;
    }
  });
  room.start();
  spin();
  cloud_.timers.advance(300ms);
  settle([&] { return !room.state().isLoading; });
  // Shows that a full page really was announced; otherwise unknownSeen could be 0 just because the
  // handler had never seen a message.
  EXPECT_EQ(largestSeen, 300u);
  room.onScrolledNearOldest();
  settle([&] { return room.state().messages.size() == 320; });
  EXPECT_EQ(largestSeen, 320u);
  EXPECT_EQ(unknownSeen, 0u);
  EXPECT_EQ(room.state().decryptedTexts.at("m0"), "text 0");
  EXPECT_EQ(room.state().decryptedTexts.at("m310"), "[Decryption failed]");
}

TEST_F(ChatRoomControllerTest, AKeyServiceThatWasNotReachedIsSaidInTheUsersWords) {
  // The cipher fails with a network error, as opposed to the refusal tested further down.
  cloud_.cipher.failure = std::make_exception_ptr(
      cloud::ApiException(cloud::ApiException::Kind::network, "A network error occurred."));
  auto room = open(true);
  EXPECT_FALSE(room->state().encryptionReady);
  ASSERT_FALSE(snacks_.empty());
  // The exception's own text does not appear; the network kind is turned into advice for the user.
  EXPECT_EQ(snacks_.front(),
            "Encryption unavailable: Could not reach the server. Check your connection and try "
            "again.");
}

TEST_F(ChatRoomControllerTest, ReopeningFetchesTheKeyAgain) {
  {
    // The room lives only in this inner scope. Its destruction is what drops the cached key for
    // g1, so the second room has to unwrap again, which makes 2.
    auto room = open(true);
    EXPECT_TRUE(room->state().encryptionReady);
  }
  EXPECT_FALSE(cloud_.cipher.cached.contains("g1"));
  auto again = open(true);
  EXPECT_EQ(cloud_.cipher.unwraps, 2);
  EXPECT_TRUE(again->state().encryptionReady);
}

TEST_F(ChatRoomControllerTest, ARefusedKeyIsReportedAndSendingRefused) {
  cloud_.cipher.refuse = true;
  auto room = open(true);
  EXPECT_FALSE(room->state().encryptionReady);
  ASSERT_FALSE(snacks_.empty());
  EXPECT_EQ(snacks_.front(),
            "Encryption unavailable: Exception: Access denied: Not a group member");
  type(*room, "secret");
  room->sendMessage();
  // The first snack came from opening the room, the second comes from the send.
  settle([&] { return snacks_.size() == 2; });
  EXPECT_EQ(snacks_.back(),
            "Failed to send: Encryption key not available. Please wait for initialization or "
            "rejoin the chat.");
  // The text stays in the input, so the user does not lose it when sending is refused.
  EXPECT_EQ(room->inputText(), "secret");
  // Without a key nothing may go out, least of all the plain text.
  EXPECT_EQ(cloud_.count("SendMessage"), 0);
}

TEST_F(ChatRoomControllerTest, TheOwnMembershipIsNeverListed) {
  // The user's own entry sits between the others, so the check also shows that removing it keeps
  // their order.
  cloud_.members = {memberJson("ann@example.com"), memberJson("me@example.com"),
                    memberJson("bob@example.com")};
  auto room = open();
  std::vector<std::string> members;
  for (const auto& m : room->state().groupMembers)
    members.push_back(m.userId());
  EXPECT_EQ(members, (std::vector<std::string>{"ann@example.com", "bob@example.com"}));
  std::vector<std::string> mentionable;
  for (const auto& u : room->state().mentionableUsers)
    mentionable.push_back(u.mentionText());
  EXPECT_EQ(mentionable, (std::vector<std::string>{"ann", "bob"}));
}

TEST_F(ChatRoomControllerTest, AMessageCreatedBeforeTheSubscriptionStartedAppears) {
  cloud_.messages = {messageJson("a", "ann@example.com", "first", "2026-12-15T10:00:00.000Z")};
  auto room = open();
  ASSERT_EQ(ids(*room), (std::vector<std::string>{"a"}));
  // Sent after the first page was read, before the subscription was live.
  cloud_.messages.push_back(messageJson("b", "ann@example.com", "gap", "2026-12-15T10:05:00.000Z"));
  // No event is ever pushed for b. It can only appear because the start of the subscription makes
  // the room read the newest messages again.
  messageStream()->signal(cloud::SubscriptionEvent::Kind::started);
  settle([&] { return room->state().messages.size() == 2; });
  EXPECT_EQ(ids(*room), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ChatRoomControllerTest, AMessageSentWhileTheConnectionWasAwayAppearsAfterReconnecting) {
  cloud_.messages = {messageJson("a", "ann@example.com", "first", "2026-12-15T10:00:00.000Z")};
  auto room = open();
  messageStream()->signal(cloud::SubscriptionEvent::Kind::started);
  spin();
  // Sixty messages are missed and none is pushed as an event, so the wait for 61 ends only when
  // the reconnect has fetched them all while keeping a.
  for (int i = 0; i < 60; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "2026-12-15T11:%02d:00.000Z", i);
    cloud_.messages.push_back(messageJson("d" + std::to_string(i), "ann@example.com", "x", at));
  }
  messageStream()->signal(cloud::SubscriptionEvent::Kind::reconnected);
  settle([&] { return room->state().messages.size() == 61; });
  EXPECT_EQ(room->state().messages.back().id(), "d59");
  EXPECT_EQ(room->state().messages.front().id(), "a");
}

TEST_F(ChatRoomControllerTest, AFailedSubscriptionIsOpenedAgain) {
  auto room = open();
  ASSERT_EQ(cloud_.streamsOf("onCreateMessage").size(), 1u);
  // An error event ends the first subscription without a started event ever having arrived.
  cloud::SubscriptionEvent refused;
  refused.kind = cloud::SubscriptionEvent::Kind::error;
  messageStream()->push(refused);
  spin();
  // The new attempt waits on a timer, which has run out after these two seconds.
  cloud_.timers.advance(2s);
  settle([&] { return cloud_.streamsOf("onCreateMessage").size() == 2; });
  cloud_.messages.push_back(
      messageJson("late", "ann@example.com", "x", "2026-12-15T11:00:00.000Z"));
  // messageStream() now returns the second stream. Its start triggers the catch-up read that
  // brings in the late message, as after a first start.
  messageStream()->signal(cloud::SubscriptionEvent::Kind::started);
  settle([&] { return room->state().messages.size() == 1; });
}

TEST_F(ChatRoomControllerTest, TheHeartbeatTellsTheServerEveryTick) {
  auto room = open();
  // Opening the room may already have sent presence updates, so the ticks are counted from here.
  const int before = cloud_.count("UpdateMemberPresence");
  for (int tick = 1; tick <= 3; ++tick) {
    // Moves one tick at a time and waits for its request, so each beat is seen by itself.
    cloud_.timers.advance(60s);
    settle([&] { return cloud_.count("UpdateMemberPresence") == before + tick; });
    EXPECT_EQ(cloud_.named("UpdateMemberPresence").back().variables["isOnline"], true);
  }
}

TEST_F(ChatRoomControllerTest, TypingIsAnnouncedAfterAPauseAndWithdrawnThreeSecondsLater) {
  auto room = open();
  // Presence updates also serve the heartbeat and the read marks; only those that carry isTyping
  // matter here.
  const auto typingFlags = [&] {
    std::vector<bool> flags;
    for (const auto& r : cloud_.named("UpdateMemberPresence"))
      if (r.variables.contains("isTyping"))
        flags.push_back(r.variables["isTyping"].get<bool>());
    return flags;
  };
  type(*room, "h");
  cloud_.timers.advance(200ms);
  // Typed 200 ms after the first letter, which starts the pause over. At 400 ms only 200 ms have
  // passed since this letter, so nothing has been sent yet.
  type(*room, "hi");
  cloud_.timers.advance(200ms);
  spin();
  EXPECT_TRUE(typingFlags().empty());
  // Now 300 ms have passed since the last letter, at 500 ms in all, and typing is announced.
  cloud_.timers.advance(100ms);
  settle([&] { return typingFlags().size() == 1; });
  // The three seconds run from the last letter, not from the announcement: 300 ms plus 2700 ms
  // make 3000 ms.
  cloud_.timers.advance(2700ms);
  settle([&] { return typingFlags().size() == 2; });
  EXPECT_EQ(typingFlags(), (std::vector<bool>{true, false}));
}

TEST_F(ChatRoomControllerTest, TenBubblesInOneFrameSendOneReadMarkForTheLast) {
  for (int i = 0; i < 10; ++i)
    cloud_.messages.push_back(messageJson("m" + std::to_string(i), "ann@example.com", "x",
                                          "2026-12-15T10:0" + std::to_string(i) + ":00.000Z"));
  auto room = open();
  EXPECT_EQ(room->state().unreadCount, 10);
  // All ten are marked before the loop runs, as when ten rows become visible together.
  for (const Message& m : room->state().messages)
    room->markMessageAsRead(m);
  spin();
  // The mark is held back by a pause, so the calls above can merge into one that names the newest
  // message.
  cloud_.timers.advance(500ms);
  settle([&] { return room->state().lastReadMessageId.has_value(); });
  const auto marks = cloud_.named("UpdateMemberPresence");
  ASSERT_EQ(marks.back().variables["lastReadMessageId"], "m9");
  // Marking m9 covers the older messages as well, so none of the ten stays unread.
  EXPECT_EQ(room->state().unreadCount, 0);
}

TEST_F(ChatRoomControllerTest, ReadByOthersNeedsAStrictlyLaterTime) {
  cloud_.messages = {messageJson("mine", "me@example.com", "x", "2026-12-15T10:00:00.000Z")};
  // Ann's read time equals the message's time exactly and Bob has none, so neither counts as
  // having read it.
  cloud_.answers["ListGroupMembersByGroup"] = [](const cloud::GraphQLRequest&) {
    return RoomCloud::data(
        {{"groupMembersByGroupId",
          {{"items",
            {{{"groupId", "g1"},
              {"userId", "ann@example.com"},
              {"lastReadAt", "2026-12-15T10:00:00.000Z"}},
             {{"groupId", "g1"}, {"userId", "bob@example.com"}, {"lastReadAt", nullptr}}}}}}});
  };
  auto room = open();
  const Message mine = room->state().messages.front();
  EXPECT_FALSE(room->wasMessageReadByOthers(mine));
  // One millisecond later than the message is enough to count as read.
  cloud_.answers["ListGroupMembersByGroup"] = [](const cloud::GraphQLRequest&) {
    return RoomCloud::data({{"groupMembersByGroupId",
                             {{"items",
                               {{{"groupId", "g1"},
                                 {"userId", "ann@example.com"},
                                 {"lastReadAt", "2026-12-15T10:00:00.001Z"}}}}}}});
  };
  // The event prompts the room to look at the members again and so to meet the new answer.
  cloud_.streamsOf("onUpdateGroupMember")
      .front()
      ->data({{"onUpdateGroupMember", memberJson("ann@example.com")}});
  settle([&] { return room->wasMessageReadByOthers(mine); });
}

TEST_F(ChatRoomControllerTest, TypingUsersFollowMemberUpdatesInArrivalOrder) {
  auto room = open();
  auto typingStream = cloud_.streamsOf("onUpdateGroupMember").back();
  auto typing = [](const std::string& who, Json flag) {
    Json m = memberJson(who);
    // The flag is passed as Json and not as bool, so that a null can be sent too.
    m["isTyping"] = flag;
    return Json{{"onUpdateGroupMember", m}};
  };
  // Bob comes before Ann, so the expected order is that of arrival and not alphabetical. The
  // user's own event, the third, must not show up.
  typingStream->data(typing("bob@example.com", true));
  typingStream->data(typing("ann@example.com", true));
  typingStream->data(typing("me@example.com", true));
  spin();
  EXPECT_EQ(room->state().typingUsers,
            (std::vector<std::string>{"bob@example.com", "ann@example.com"}));
  // A null flag counts as not typing and takes Bob off the list.
  typingStream->data(typing("bob@example.com", nullptr));
  spin();
  EXPECT_EQ(room->state().typingUsers, (std::vector<std::string>{"ann@example.com"}));
}

}  // namespace
}  // namespace ov
