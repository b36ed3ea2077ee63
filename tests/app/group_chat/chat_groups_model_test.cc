/*
 * Runs the group list model, the access check behind panel groups, invite codes and signing out
 * against an in-memory cloud. A test of the model puts groups and memberships into the fake cloud,
 * starts the model and lets it load, then calls its actions and compares the state, the notices
 * and the opened rooms it recorded. Retry waits end only when the test moves the fake timers.
 * Refusals and replaced answers set after loading meet just the later calls, so the order of
 * set-up and start matters.
 */
#include "app/group_chat/groups/chat_groups_model.h"

#include <gtest/gtest.h>

#include "app/group_chat/group_chat_context.h"
#include "app/group_chat/groups/invite_code.h"
#include "app/group_chat/groups/panel_access.h"
#include "cloud/api/api_exception.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/group_chat/fake_chat_cloud.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;
using json::Json;
using testing::FakeChatCloud;
using testing::FakeGraphQL;

// The model holds pointers and callbacks into these members, so model_ is declared last and
// destroyed first, while the backend, the timers and the record lists still exist. cloud_ stands
// before backend_ and encryption_ because both are built from its sender.
class ChatGroupsModelTest : public ::testing::Test {
 protected:
  FakeChatCloud cloud_;
  ChatGroupsBackend backend_{cloud_.api.sender()};
  EncryptionService encryption_{cloud_.api.sender()};
  async::FakeTimers timers_;
  std::optional<std::string> email_ = "me@example.com";
  // A group id not entered here counts as not muted, because operator[] adds a false entry for it.
  std::map<std::string, bool> muted_;
  std::vector<std::string> opened_;
  std::vector<ChatGroup> openedGroups_;
  std::vector<ChatGroupsNotice> notices_;
  // The callback the model handed to followNewGroups. A test calls it to play the live feed; it
  // stays empty until the model has begun to follow.
  std::function<void(ChatGroup)> newGroup_;
  // Message counts waiting for their answer at this moment; mostCounting_ keeps the highest value
  // reached.
  int counting_ = 0;
  int mostCounting_ = 0;
  std::unique_ptr<ChatGroupsModel> model_;

  void SetUp() override { makeModel(); }

  // The callbacks read the fixture's members when they are called, not when the model is built, so
  // a test can still change email_ or muted_ afterwards.
  void makeModel() {
    ChatGroupsModel::Dependencies deps;
    deps.backend = &backend_;
    deps.encryption = &encryption_;
    deps.timers = &timers_;
    deps.userEmail = [this]() -> async::Task<std::optional<std::string>> { co_return email_; };
    deps.userSub = []() -> async::Task<std::string> { co_return "sub-1"; };
    deps.isGroupMuted = [this](std::string id) -> async::Task<bool> { co_return muted_[id]; };
    // A live feed does not end by itself, so this task keeps the callback and then sleeps for 1000
    // fake hours. That sleep stays in timers_ as one pending entry, which tests that count pending
    // timers must include.
    deps.followNewGroups = [this](std::function<void(ChatGroup)> onGroup) -> async::Task<void> {
      newGroup_ = std::move(onGroup);
      auto waiting = timers_.after(std::chrono::hours(1000));
      co_await waiting;
    };
    model_ = std::make_unique<ChatGroupsModel>(std::move(deps));
    model_->signalOpenRoom().connect([this](const ChatGroup& g) {
      opened_.push_back(g.id());
      openedGroups_.push_back(g);
    });
    model_->signalNotice().connect([this](const ChatGroupsNotice& n) { notices_.push_back(n); });
  }

  // Loading ends before all background work does, so the loop runs 20 ms more once isLoading is
  // false. The fake timers do not move here, so a retry or the feed's long sleep stays pending.
  void startAndSettle() {
    model_->start();
    async::runLoopUntil([this] { return !model_->state().isLoading; });
    async::runLoopFor(20ms);
  }

  // Keeps the model's order, so comparing the result checks sorting and duplicates as well as
  // membership.
  std::vector<std::string> listedIds() const {
    std::vector<std::string> ids;
    for (const auto& g : model_->state().groups)
      ids.push_back(g.id());
    return ids;
  }

  static ChatGroup groupOf(const Json& json) { return ChatGroup::fromJson(json); }
};

// The dates give top (March), mine (February), pub (January), member (December before). "theirs"
// is the newest but is left out: it is private, not marked as the user's own, and has no
// membership. "pub" is found both as public and through membership, and must be listed once.
TEST_F(ChatGroupsModelTest, ListsPublicOwnPrivateAndMemberGroupsOnceNewestFirst) {
  cloud_.groups = {
      FakeChatCloud::group("pub", "public", "2024-01-01T00:00:00.000Z"),
      FakeChatCloud::group("top", "topical", "2024-03-01T00:00:00.000Z"),
      FakeChatCloud::group("mine", "private", "2024-02-01T00:00:00.000Z",
                           {{"createdBy", "me@example.com"}, {"inviteCode", "ABC123"}}),
      FakeChatCloud::group("theirs", "private", "2024-04-01T00:00:00.000Z"),
      FakeChatCloud::group("member", "private", "2023-12-01T00:00:00.000Z"),
  };
  cloud_.members = {{"member", "me@example.com"}, {"pub", "me@example.com"}};
  startAndSettle();
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"top", "mine", "pub", "member"}));
  const auto& state = model_->state();
  // groups[1] is "mine", created by the user and carrying a code. groups[3] is "member", where
  // belonging to the group is not enough to share its code.
  EXPECT_TRUE(state.canShareInviteCode(state.groups[1]));
  EXPECT_FALSE(state.canShareInviteCode(state.groups[3]));
  // The membership look-up reads "pub" from its own page, not again by id.
  int gets = 0;
  // The one look-up by id is for "member", which is private and reachable only through the
  // membership. A second one would mean that "pub" was fetched again.
  for (const auto& r : cloud_.api.sent)
    gets += r.document.find("getChatGroup(") != std::string::npos ? 1 : 0;
  EXPECT_EQ(gets, 1);
}

TEST_F(ChatGroupsModelTest, PanelCommunitiesFollowTheGenomeFlags) {
  // account_data is a string holding JSON text, and its custID values are the keys under which the
  // details are stored below. The two accounts carry different flags, so access has to be gathered
  // over both.
  cloud_.account = {{"email", "me@example.com"},
                    {"account_data", R"([{"custID":"c1"},{"custID":"c2"}])"}};
  cloud_.details["c1"] = {{"custID", "c1"}, {"has_hormone_access", true}};
  cloud_.details["c2"] = {{"custID", "c2"}, {"has_histamine_access", true}};
  // One group for each outcome: detox is withheld because the hormone flag does not open it, hist
  // may be joined, hist2 is already joined, and none names no required access and so appears in
  // neither list.
  cloud_.groups = {
      FakeChatCloud::group("detox", "panel_community", "2024-01-01T00:00:00.000Z",
                           {{"requiredAccess", "detox_pgx"}}),
      FakeChatCloud::group("hist", "panel_community", "2024-01-02T00:00:00.000Z",
                           {{"requiredAccess", "histamine"}}),
      FakeChatCloud::group("hist2", "panel_community", "2024-01-03T00:00:00.000Z",
                           {{"requiredAccess", "histamine"}}),
      FakeChatCloud::group("none", "panel_community", "2024-01-04T00:00:00.000Z"),
  };
  cloud_.members = {{"hist2", "me@example.com"}};
  startAndSettle();
  const auto& state = model_->state();
  ASSERT_EQ(state.myPanelGroups.size(), 1u);
  EXPECT_EQ(state.myPanelGroups[0].id(), "hist2");
  ASSERT_EQ(state.eligiblePanelGroups.size(), 1u);
  EXPECT_EQ(state.eligiblePanelGroups[0].id(), "hist");

  // joinPanelGroup returns before the join is done, so the loop runs until the notice arrives. The
  // joined group then counts among the user's own, making two with hist2, and no room is opened
  // for it.
  model_->joinPanelGroup(state.eligiblePanelGroups[0]);
  async::runLoopUntil([this] { return !notices_.empty(); });
  EXPECT_EQ(notices_.back(),
            (ChatGroupsNotice{"Joined Group hist", ChatGroupsNotice::Tone::accent}));
  EXPECT_EQ(model_->state().myPanelGroups.size(), 2u);
  EXPECT_TRUE(opened_.empty());
}

// One account with the flag is enough: in detox only the second of two has it. A flag that is
// present but false does not count, and neither a missing requirement nor an empty account list
// grants access.
TEST(PanelAccess, DetoxNeedsItsOwnFlag) {
  auto details = [](Json flags) {
    flags["custID"] = "c";
    return AccountDetails::fromJson(flags);
  };
  const std::vector<AccountDetails> hormoneOnly = {details({{"has_hormone_access", true}})};
  const std::vector<AccountDetails> detox = {details({{"has_hormone_access", true}}),
                                             details({{"has_true_detox_pgx_access", true}})};
  const std::vector<AccountDetails> detoxFalse = {details({{"has_true_detox_pgx_access", false}})};
  EXPECT_FALSE(hasRequiredAccess(hormoneOnly, ChatGroupRequiredAccess::detox_pgx));
  EXPECT_TRUE(hasRequiredAccess(detox, ChatGroupRequiredAccess::detox_pgx));
  EXPECT_FALSE(hasRequiredAccess(detoxFalse, ChatGroupRequiredAccess::detox_pgx));
  EXPECT_FALSE(hasRequiredAccess(detox, std::nullopt));
  EXPECT_FALSE(hasRequiredAccess({}, ChatGroupRequiredAccess::histamine));
}

// The first unwrap is refused and repeated after 500 ms, the second after another 1000 ms, and the
// third succeeds. Until then no room is opened.
TEST_F(ChatGroupsModelTest, AKeyRefusedTwiceOpensTheRoomAfter500And1000Ms) {
  Json g = FakeChatCloud::group("enc", "public", "2024-01-01T00:00:00.000Z",
                                {{"encryptionEnabled", true}, {"encryptedDEK", "w"}});
  cloud_.groups = {g};
  startAndSettle();
  // The membership shows only after two refusals.
  int refusals = 0;
  // Replaced after loading, so only the opening meets the refusals. Requests other than the first
  // two unwraps still go to the fake cloud, which lets the join itself succeed.
  cloud_.api.answer = [this, &refusals](const cloud::GraphQLRequest& request) {
    if (request.document.find("unwrapDek(") != std::string::npos && refusals < 2) {
      ++refusals;
      return FakeGraphQL::failure({"Access denied"});
    }
    return cloud_.answer(request);
  };
  model_->openGroup(groupOf(g));
  // Two timers are pending: the feed's 1000-hour sleep and the retry. Waiting for both makes sure
  // the retry has been scheduled before the clock moves; otherwise the advance could pass before
  // it exists.
  async::runLoopUntil([&] { return refusals == 1 && timers_.pending() == 2; });
  EXPECT_EQ(timers_.nextIn(), 500ms);
  // Stopping 1 ms short and then adding that last 1 ms shows that the retry comes at 500 ms and
  // not earlier.
  timers_.advance(499ms);
  async::runLoopFor(10ms);
  EXPECT_EQ(refusals, 1);
  timers_.advance(1ms);
  async::runLoopUntil([&] { return refusals == 2 && timers_.pending() == 2; });
  EXPECT_EQ(timers_.nextIn(), 1000ms);
  EXPECT_TRUE(opened_.empty());
  timers_.advance(1000ms);
  async::runLoopUntil([&] { return !opened_.empty(); });
  EXPECT_EQ(opened_, (std::vector<std::string>{"enc"}));
  EXPECT_TRUE(encryption_.hasKey("enc"));
  // Only the key is asked for again: after three unwraps the group has been joined once.
  EXPECT_EQ(cloud_.joined, (std::vector<std::string>{"enc"}));
}

// Three ways to fail, each ending in a notice and no opened room: a private group without
// membership, a key that cannot be unwrapped, and a refused join.
TEST_F(ChatGroupsModelTest, OpeningGroupsTheUserMayNotJoinOrWhoseKeyFails) {
  Json foreign = FakeChatCloud::group("p", "private", "2024-01-01T00:00:00.000Z");
  Json broken = FakeChatCloud::group("b", "public", "2024-01-01T00:00:00.000Z",
                                     {{"encryptionEnabled", true}, {"encryptedDEK", "w"}});
  cloud_.groups = {foreign, broken};
  startAndSettle();
  runUntilComplete(model_->joinIfNeededAndNavigate(groupOf(foreign)));
  EXPECT_EQ(notices_.back().text, "Private group - use invite code to join");
  // Unlike "Access denied", this error is not retried: the task finishes although the fake timers
  // never move.
  cloud_.refuse["unwrapDek"] = "KMS unavailable";
  runUntilComplete(model_->joinIfNeededAndNavigate(groupOf(broken)));
  EXPECT_EQ(notices_.back().text,
            "Failed to fetch encryption key: Exception: Failed to unwrap DEK: KMS unavailable");
  cloud_.refuse["joinGroup"] = "Group is full";
  // Without a membership the next call has to go through joinGroup again. Its refusal is the one
  // reported although unwrapDek is still refused too, because joining comes before fetching the
  // key.
  cloud_.members.clear();
  runUntilComplete(model_->joinIfNeededAndNavigate(groupOf(broken)));
  EXPECT_EQ(notices_.back().text, "Error joining group: Exception: Group is full");
  EXPECT_TRUE(opened_.empty());
}

// Three actions keep their own opening words but share one ending, and the exception's own text,
// "A network error occurred.", does not reach the user.
TEST_F(ChatGroupsModelTest, AnUnreachableServiceIsSaidInTheUsersWords) {
  Json pub = FakeChatCloud::group("pub", "public", "2024-01-01T00:00:00.000Z");
  cloud_.groups = {pub};
  startAndSettle();
  // Throwing stands for a request that got no response, as opposed to a response that carries
  // errors. It is set after loading, which needs a working cloud.
  cloud_.api.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw cloud::ApiException(cloud::ApiException::Kind::network, "A network error occurred.");
  };
  const std::string words = "Could not reach the server. Check your connection and try again.";
  runUntilComplete(model_->joinIfNeededAndNavigate(groupOf(pub)));
  EXPECT_EQ(notices_.back().text, "Error joining group: " + words);
  runUntilComplete(model_->joinPanelGroupTask(groupOf(pub)));
  EXPECT_EQ(notices_.back().text, "Failed to join group: " + words);
  runUntilComplete(model_->createPrivateGroupTask("Ours", ""));
  EXPECT_EQ(notices_.back().text, "Error creating group: " + words);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(ChatGroupsModelTest, LiveNewGroupsGoOnTopOnce) {
  cloud_.groups = {FakeChatCloud::group("a", "public", "2024-01-01T00:00:00.000Z")};
  startAndSettle();
  // Calling an empty std::function would throw, so the test stops here if the model has not begun
  // to follow.
  ASSERT_TRUE(newGroup_);
  // The date of 2020 is older than that of "a", yet the group goes first: live groups are put on
  // top without sorting. The second call repeats a listed id and must change nothing.
  newGroup_(groupOf(FakeChatCloud::group("new", "private", "2020-01-01T00:00:00.000Z")));
  newGroup_(groupOf(FakeChatCloud::group("a", "public", "2024-01-01T00:00:00.000Z")));
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"new", "a"}));
}

// Each count request is held at a gate, so the test can see how many the model has open at once
// and decide when they finish.
TEST_F(ChatGroupsModelTest, StatisticsRunFourAtATime) {
  for (int i = 0; i < 10; ++i) {
    std::string id = "g" + std::to_string(i);
    cloud_.groups.push_back(FakeChatCloud::group(id, "public", "2024-01-01T00:00:00.000Z",
                                                 {{"memberCount", i}, {"onlineCount", 1}}));
    // Group g3 gets 1500 messages, above the limit of 1000 checked at the end; each other group
    // has as many messages as its number.
    cloud_.messages[id] = i == 3 ? 1500 : i;
  }
  // Counts are answered only when the test lets them go.
  std::vector<std::shared_ptr<async::Completer<bool>>> held;
  std::size_t letGo = 0;
  std::size_t answered = 0;
  auto plain = cloud_.api.answer;
  // The model holds a pointer to backend_, so assigning a new value in place reaches it, and this
  // must happen before the start. The coroutine reads its captures through the lambda, which lives
  // on inside backend_ while requests wait.
  backend_ =
      ChatGroupsBackend([this, &held, &answered, plain](
                            cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
        if (request.document.find("listMessageByGroupIdAndCreatedAt(") != std::string::npos) {
          auto gate = std::make_shared<async::Completer<bool>>();
          held.push_back(gate);
          ++counting_;
          // Taken after the increase and before the wait, so it records the peak of requests open
          // together.
          mostCounting_ = std::max(mostCounting_, counting_);
          auto waiting = gate->wait();
          co_await waiting;
          --counting_;
          ++answered;
        }
        co_return plain(request);
      });
  startAndSettle();
  // With at most four gates a round, ten groups need at least three rounds. The limit of ten keeps
  // the loop finite if the statistics never fill up.
  for (int round = 0; round < 10 && model_->state().groupStats.size() < 10; ++round) {
    async::runLoopUntil([&] { return !held.empty(); });
    // The gates are taken out of held before any is completed, because completing them lets the
    // model send new requests, whose gates belong to the next round.
    auto batch = std::move(held);
    held.clear();
    EXPECT_LE(batch.size(), 4u);
    letGo += batch.size();
    for (auto& gate : batch)
      gate->complete(true);
    // Every count let go has reached the model, and it has asked for the next ones.
    async::runLoopUntil([&] { return answered == letGo; });
  }
  // Exactly four, so the model neither goes over the limit nor runs the counts one by one.
  EXPECT_EQ(mostCounting_, 4);
  ASSERT_EQ(model_->state().groupStats.size(), 10u);
  // The fields are messages, members and online users. The 1500 messages of g3 are shown as 1000,
  // while the 7 of g7 stay exact.
  EXPECT_EQ(model_->state().groupStats.at("g3"), (GroupStats{1000, 3, 1}));
  EXPECT_EQ(model_->state().groupStats.at("g7"), (GroupStats{7, 7, 1}));
}

TEST_F(ChatGroupsModelTest, JoiningByCode) {
  cloud_.groups = {
      FakeChatCloud::group("priv", "private", "2024-01-01T00:00:00.000Z",
                           {{"inviteCode", "Q7Z2K9"},
                            {"encryptionEnabled", true},
                            {"encryptedDEK", "wrapped-priv"}}),
      FakeChatCloud::group("pub", "public", "2024-01-01T00:00:00.000Z", {{"inviteCode", "PUB123"}}),
  };
  startAndSettle();
  struct Case {
    std::string typed;
    std::string notice;
  };
  // A blank entry has its own notice. "pub123" does match a group once put in upper case, but a
  // public one, so it is refused like an unknown code.
  const Case refusals[] = {
      {"   ", "Please enter a valid invite code"},
      {"pub123", "Invalid invite code"},
      {"NOPE00", "Invalid invite code"},
  };
  for (const Case& c : refusals) {
    runUntilComplete(model_->joinPrivateGroupByCodeTask(c.typed));
    EXPECT_EQ(notices_.back().text, c.notice) << c.typed;
  }
  // Spaces are cut off and letters raised before the look-up, so this finds Q7Z2K9. The fake cloud
  // records the join as group id, plus sign and code.
  runUntilComplete(model_->joinPrivateGroupByCodeTask("  q7z2k9 "));
  EXPECT_EQ(cloud_.joined, (std::vector<std::string>{"priv+Q7Z2K9"}));
  EXPECT_EQ(opened_, (std::vector<std::string>{"priv"}));
  // The room gets the group as a member reads it: with the wrapped key it unwraps on opening.
  EXPECT_EQ(openedGroups_.front().encryptedDEK(), "wrapped-priv");
  runUntilComplete(model_->joinPrivateGroupByCodeTask("Q7Z2K9"));
  EXPECT_EQ(notices_.back().text, "You are already a member of this group");
  // A failed look-up must not be reported as an invalid code, since the code may be right. The
  // service's own word, "Throttled", is not shown.
  cloud_.refuse["byInviteCode"] = "Throttled";
  runUntilComplete(model_->joinPrivateGroupByCodeTask("Q7Z2K9"));
  EXPECT_EQ(notices_.back().text, "Failed to find group. Please try again.");
}

TEST_F(ChatGroupsModelTest, CreatingAPrivateGroup) {
  startAndSettle();
  int draws = 0;
  // The first two draws return a code in use and the third gives "FRESH3", so the group's code
  // shows that the model drew again after each clash.
  model_->drawInviteCode = [&draws] {
    return ++draws < 3 ? "TAKEN1" : "FRESH" + std::to_string(draws);
  };
  // Added after loading, so the model does not have this group in its list and learns of the clash
  // from the cloud.
  cloud_.groups = {
      FakeChatCloud::group("t", "private", "2024-01-01T00:00:00.000Z", {{"inviteCode", "TAKEN1"}})};
  runUntilComplete(model_->createPrivateGroupTask("Book club", ""));
  ASSERT_EQ(opened_.size(), 1u);
  // Refers into the model's state, so it is read completely before the next creation can change
  // the list.
  const ChatGroup& created = model_->state().groups.front();
  EXPECT_EQ(created.id(), opened_[0]);
  EXPECT_EQ(created.inviteCode(), "FRESH3");
  EXPECT_EQ(created.type(), ChatGroupType::private_);
  EXPECT_EQ(created.createdBy(), "me@example.com");
  // An empty description is kept as no description rather than as an empty text.
  EXPECT_FALSE(created.description());
  EXPECT_EQ(created.encryptionEnabled(), true);
  EXPECT_EQ(created.dekVersion(), 1);
  EXPECT_EQ(created.kmsKeyId(), "kms-1");
  // A version-4 UUID.
  ASSERT_EQ(created.id().size(), 36u);
  // A UUID is written as 8-4-4-4-12 digits with hyphens, 36 characters in all. The third block
  // starts at index 8 + 1 + 4 + 1 = 14, and its first digit is the version.
  EXPECT_EQ(created.id()[14], '4');
  // A new group has no messages and one member, its creator, who is online.
  EXPECT_EQ(model_->state().groupStats.at(created.id()), (GroupStats{0, 1, 1}));
  EXPECT_TRUE(encryption_.hasKey(created.id()));

  draws = 0;
  // Each draw now clashes, so the model gives up after five attempts instead of drawing forever.
  model_->drawInviteCode = [] { return std::string("TAKEN1"); };
  runUntilComplete(model_->createPrivateGroupTask("Again", "x"));
  EXPECT_EQ(notices_.back().text,
            "Error setting up encryption: Exception: Failed to generate a unique invite code "
            "after 5 attempts");
}

// Creation takes several cloud calls. If joining fails after the group was made, the group is
// deleted again and neither listed nor opened.
TEST_F(ChatGroupsModelTest, AHalfMadeGroupIsRemoved) {
  startAndSettle();
  cloud_.refuse["joinGroup"] = "Join refused";
  runUntilComplete(model_->createPrivateGroupTask("Half", ""));
  EXPECT_EQ(notices_.back().text, "Error setting up encryption: Exception: Join refused");
  ASSERT_EQ(cloud_.deleted.size(), 1u);
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(model_->state().groups.empty());
  // Here the creation itself is refused, so there is nothing to remove and the number of deletions
  // stays at one.
  cloud_.refuse["createChatGroup"] = "Unauthorized";
  runUntilComplete(model_->createPrivateGroupTask("None", ""));
  EXPECT_EQ(notices_.back().text, "Error setting up encryption: Exception: Failed to create group");
  EXPECT_EQ(cloud_.deleted.size(), 1u);
}

TEST(InviteCode, UniformSymbolsByRejectionSampling) {
  // 252 and above are drawn again; 251 is the last accepted byte (251 % 36 = 35: '9').
  std::vector<std::string> draws = {std::string("\xFC\xFD\xFE\xFF\x00\x01", 6),
                                    std::string("\xFB\x09\x24\x0B\x10\x11", 6)};
  std::size_t next = 0;
  // at() throws on a third draw, so the code must be complete after two.
  std::string code = randomInviteCode([&](std::size_t) { return draws.at(next++); });
  EXPECT_EQ(code, "AB9JAL");
  std::string secure = randomInviteCode();
  EXPECT_EQ(secure.size(), 6u);
  for (char c : secure)
    EXPECT_NE(kInviteCodeAlphabet.find(c), std::string_view::npos);
  EXPECT_EQ(normalizeInviteCode(" \tq7z2k9\n"), "Q7Z2K9");
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

// Fills the three things kept for a user, signs out, and checks that each is gone, so that the
// next user does not inherit them.
TEST(GroupChatContext, SigningOutForgetsKeysAdminAnswerAndWarningMarks) {
  testing::FakeChatCloud cloud;
  EncryptionService encryption{cloud.api.sender()};
  async::FakeClock clock;
  int sessions = 0;
  ModerationService moderation{
      {cloud.api.sender(),
       [&sessions]() -> async::Task<cloud::AuthSession> {
         // Counts how often the service asks for a session, which tells a remembered admin answer
         // from a fresh one.
         ++sessions;
         co_return cloud::AuthSession{true, "a", "h.eyJjb2duaXRvOmdyb3VwcyI6WyJhZG1pbnMiXX0.s"};
       },
       &clock}};
  ChatGroupsBackend backend{cloud.api.sender()};
  GroupChatContext context{encryption, {}, {}, moderation, backend};
  cloud.members = {{"g1", cloud.me}};
  async::runUntilComplete(encryption.fetchAndCacheDEK("w", "g1", cloud.me));
  EXPECT_TRUE(async::runUntilComplete(moderation.isCurrentUserAdmin()));
  context.shownWarningsForGroups.insert("g1");

  context.signedOut();
  EXPECT_FALSE(encryption.hasKey("g1"));
  EXPECT_TRUE(context.shownWarningsForGroups.empty());
  // The answer itself is not compared. A remembered one would leave sessions at 1; 2 shows that
  // the service asked again.
  async::runUntilComplete(moderation.isCurrentUserAdmin());
  EXPECT_EQ(sessions, 2);
}

}  // namespace
}  // namespace ov
