/*
 * Follows a mention from typed text to a user id. The first tests hand plain strings to the
 * functions that detect the trigger, find names, suggest users, insert a choice and build
 * highlights, with no room involved. The fixture tests then run a ChatRoomController over a
 * RoomCloud whose members and profiles are filled before the room opens. There, typed input yields
 * suggestions, a selected one rewrites the input, and names resolve differently in public and
 * private groups.
 */
#include <gtest/gtest.h>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/content_highlights.h"
#include "app/group_chat/room/mentions.h"
#include "tests/app/group_chat/room/room_fakes.h"

namespace ov {
namespace {

using json::Json;
using testing::memberJson;
using testing::RoomCloud;
using testing::settle;
using testing::spin;
using namespace std::chrono_literals;

// Passing the caret as both ends means nothing is selected. The expected start is the index of the
// @ itself: in "hi @An" with the caret at 6 it is 3, and the query comes back in lower case as
// "an".
TEST(MentionTrigger, OpensOnlyAtAWordStart) {
  struct Case {
    const char* text;
    long caret;
    std::optional<std::size_t> start;
    const char* query;
  } cases[] = {
      {"@", 1, 0, ""},
      {"hi @An", 6, 3, "an"},
      {"a@", 2, std::nullopt, ""},         // right after a letter
      {"mail me@x", 9, std::nullopt, ""},  // inside an address
      {"@an ", 4, std::nullopt, ""},       // a space ends the query
      {"@an bob", 3, 0, "an"},             // caret moved back before the space
      {"@a\tb", 4, 0, "a\tb"},             // a tab does not end it
      {"x\n@b", 4, 2, "b"},
      {"@an", 0, std::nullopt, ""},  // caret at the start
  };
  for (const Case& c : cases) {
    const auto trigger = mentionTrigger(c.text, c.caret, c.caret);
    // ASSERT leaves the test on a mismatch, so c.start is dereferenced below only when it holds a
    // value.
    ASSERT_EQ(trigger.has_value(), c.start.has_value()) << c.text;
    if (trigger) {
      EXPECT_EQ(trigger->start, *c.start) << c.text;
      EXPECT_EQ(trigger->query, c.query) << c.text;
    }
  }
  EXPECT_FALSE(mentionTrigger("@an", 1, 3)) << "a selection is not a caret";
}

TEST(MentionMatches, WordCharactersAfterEveryAt) {
  // Five @ signs give three matches, because the last two have no word character after them.
  // Unlike the trigger, this search also matches inside an address, where the name stops at the
  // dot. A match includes the @ and ends one past the name, hence 0 to 4 for "@ann".
  const auto found = findMentions("@ann, mail bob@example.com @_x9 @ @");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], (MentionMatch{0, 4, "ann"}));
  EXPECT_EQ(found[1].name, "example");
  EXPECT_EQ(found[2].name, "_x9");
}

TEST(MentionSuggestions, ByUserNamePrefixOrDisplayNameAtMostFive) {
  std::vector<MentionableUser> users;
  users.push_back({"ann@example.com", "annie", "Ann", std::nullopt});
  users.push_back({"zed@example.com", std::nullopt, "zed", std::nullopt});
  // These six bring the list to eight users, enough to show the cut to five. With display name "x"
  // and addresses such as "a0", they match neither "ze" nor "an".
  for (int i = 0; i < 6; ++i)
    users.push_back({"a" + std::to_string(i) + "@example.com", std::nullopt, "x", std::nullopt});
  EXPECT_EQ(mentionSuggestions(users, "").size(), 5u);
  const auto z = mentionSuggestions(users, "ze");
  ASSERT_EQ(z.size(), 1u);
  EXPECT_EQ(z[0].mentionText(), "zed");
  const auto a = mentionSuggestions(users, "an");
  ASSERT_EQ(a.size(), 1u);
  // The user name wins over the display name "Ann", although both begin with the query.
  EXPECT_EQ(a[0].mentionText(), "annie");
}

TEST(MentionSelection, ReplacesTheTypedNameAndKeepsWhatFollows) {
  // The range 4 to 7 covers "@an". The insertion brings its own space and the old one stays, so
  // two spaces precede "to". The caret lands after the inserted space: 4 + 6 + 1 = 11.
  const EditedInput edited = insertMention("say @an to everyone", 4, 7, "annie");
  EXPECT_EQ(edited.text, "say @annie  to everyone");
  EXPECT_EQ(edited.caret, 11u);
}

TEST(Highlights, ASupplementOverlappingAMentionIsDropped) {
  const std::string text = "@zinc likes Zinc";
  AlmanixReference first{"zinc", "zinc", "Zinc", 1, 5};
  AlmanixReference second{"Zinc", "zinc", "Zinc", 12, 16};
  // The first reference, 1 to 5, lies within the mention at 0 to 5 and loses to it even though
  // that name is marked invalid. The second, 12 to 16, touches no mention.
  const auto highlights = buildHighlights(text, {{"zinc", false}}, {first, second});
  ASSERT_EQ(highlights.size(), 2u);
  EXPECT_EQ(highlights[0].type, HighlightType::mention);
  EXPECT_FALSE(highlights[0].valid);
  EXPECT_EQ(highlights[1].type, HighlightType::supplement);
  EXPECT_EQ(highlights[1].start, 12u);
}

TEST(Highlights, SpansInTextOrderWithoutEmptyPieces) {
  const std::string text = "@ann likes zinc";
  AlmanixReference zinc{"zinc", "zinc", "Zinc", 11, 15};
  // Highlights at 0 to 4 and 11 to 15 leave one gap. The text starts and ends with a highlight, so
  // an empty piece at either end would raise the count above three.
  const auto spans = buildSpans(text, buildHighlights(text, {{"ann", true}}, {zinc}));
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_TRUE(spans[0].highlight && spans[0].highlight->valid);
  EXPECT_EQ(spans[0].text, "@ann");
  EXPECT_EQ(spans[1].text, " likes ");
  EXPECT_FALSE(spans[1].highlight);
  EXPECT_EQ(spans[2].text, "zinc");
  // Offsets of references count UTF-16 units: "é" is one unit and two bytes.
  const std::string accented = "é zinc";
  // The word is at 2 to 6 in UTF-16 units but at 3 to 7 in bytes. Highlights must be in bytes for
  // substr; an unconverted 2 would cut out " zin".
  const auto h = buildHighlights(accented, {}, {AlmanixReference{"zinc", "zinc", "Zinc", 2, 6}});
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(accented.substr(h[0].start, h[0].end - h[0].start), "zinc");
}

class RoomMentionsTest : public ::testing::Test {
 protected:
  // Returns a room that has finished loading. Queued work runs first, then the fake timers move on
  // by 300 ms, and settle waits for isLoading to clear. The cloud belongs to the fixture, so it
  // outlives the rooms and can serve several in one test.
  std::unique_ptr<ChatRoomController> open(ChatGroupType type) {
    auto room =
        std::make_unique<ChatRoomController>(cloud_.dependencies(), testing::groupOf(false, type));
    room->start();
    spin();
    cloud_.timers.advance(300ms);
    settle([&] { return !room->state().isLoading; });
    return room;
  }
  RoomCloud cloud_;
};

TEST_F(RoomMentionsTest, AMemberWithoutProfileIsOfferedByEmailPrefix) {
  cloud_.members = {memberJson("me@example.com"), memberJson("Carol.W@example.com"),
                    memberJson("dan@example.com")};
  cloud_.profiles["id"] = {ChatUserProfile::fromPublicJson(
      {{"id", "dan@example.com"}, {"username", "danny"}, {"displayName", "Dan"}})};
  auto room = open(ChatGroupType::public_);
  std::vector<std::string> replaced;
  room->signal_input_replaced().connect(
      [&](const std::string& text, std::size_t) { replaced.push_back(text); });
  room->onInputChanged("hi @car", 7, 7);
  ASSERT_EQ(room->state().mentionSuggestions.size(), 1u);
  // Carol has no profile, so the user name stays empty and the display name is her address up to
  // the @, with its case kept. The query "car" matches it regardless of case.
  const MentionableUser carol = room->state().mentionSuggestions.front();
  EXPECT_FALSE(carol.username);
  EXPECT_EQ(carol.displayName, "Carol.W");
  room->selectMention(carol);
  EXPECT_EQ(room->inputText(), "hi @Carol.W ");
  EXPECT_TRUE(room->state().mentionSuggestions.empty());
  room->onInputChanged("x@d", 3, 3);
  EXPECT_TRUE(room->state().mentionSuggestions.empty()) << "an @ right after a letter";
}

TEST_F(RoomMentionsTest, NamesResolveByMembersThenServerOnlyInOpenGroups) {
  cloud_.members = {memberJson("me@example.com"), memberJson("ann@example.com")};
  cloud_.profiles["id"] = {ChatUserProfile::fromPublicJson(
      {{"id", "zoe@example.com"}, {"username", "zoe"}, {"displayName", "Zoe"}})};
  auto open_ = open(ChatGroupType::public_);
  EXPECT_TRUE(async::runUntilComplete(open_->isValidMention("ANN")));
  // zoe is not a member, so only the profile lookup can confirm her. The private room below
  // refuses the same name.
  EXPECT_TRUE(async::runUntilComplete(open_->isValidMention("zoe")));
  EXPECT_FALSE(async::runUntilComplete(open_->isValidMention("nobody")));
  // Ids follow the order of the text, a repeated name repeats its id, and an unresolved name drops
  // out, so four mentions give three ids.
  EXPECT_EQ(async::runUntilComplete(open_->extractMentionedUserIds("@ann @Zoe @nobody @ann")),
            (std::vector<std::string>{"ann@example.com", "zoe@example.com", "ann@example.com"}));

  auto closed = open(ChatGroupType::private_);
  EXPECT_TRUE(async::runUntilComplete(closed->isValidMention("ann")));
  EXPECT_FALSE(async::runUntilComplete(closed->isValidMention("zoe")));
  EXPECT_EQ(async::runUntilComplete(closed->extractMentionedUserIds("@zoe @ann")),
            (std::vector<std::string>{"ann@example.com"}));
}

}  // namespace
}  // namespace ov
