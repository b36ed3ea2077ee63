// The forum, vote and forum moderation services on the cloud client against the dev cloud, as the
// composition root wires them: a new member's terms, name, post, thread, votes and report; an
// administrator's removal, restrictions and report closing; and the back end's refusals, which
// reach the caller as a null or false answer with the server's reason in lastError.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/services/forums_cloud.h"
#include "app/forums/services/localize_forum_times.h"
#include "app/models/amplify_config.h"
#include "app/moderation/services/moderation_service.h"
#include "app/profile/chat_profile_cloud.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/random.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono_literals;

// GoogleTest owns both environments and deletes them; the pointers exist so that the registration
// runs as a static initialiser, before any test. Environments are set up in the order of
// registration and torn down in reverse, so the order of these two declarations counts.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
// Registered second, so it is set up after the keyring environment and torn down before it.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

// Shared by every login that signInNewLogin creates, which lets a test come back to an earlier
// member with the e-mail alone.
constexpr const char* kPassword = "Forums#Pass2026";
// Also compared with a mute's createdBy below, so it has to be spelled exactly as the server
// records the administrator.
constexpr const char* kAdmin = "admin@orvanta.test";
constexpr const char* kAdminPassword = "OrvantaAdmin#2026";
// Seeded: the category of the demo login's posts, and the administrator's locked, pinned post.
constexpr const char* kReportsCategory = "23941faa-74e4-4fed-8bc7-9c396dd332af";
// The tests need this post to stay locked and to belong to someone other than the member signed
// in: it is reported, and its edit, deletion and comment must be refused.
constexpr const char* kLockedPost = "182439e3-b12c-4bcc-83d6-9209fcc06508";

// Blocks until the coroutine has finished and hands back its result, so the tests read as plain
// sequential steps.
template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// The item of a moderation list whose key holds the value; null when none.
Json itemWith(const std::vector<Json>& items, const std::string& key, const std::string& value) {
  // The first match wins. The key is tested before it is read, because a const Json cannot insert
  // a missing one.
  for (const Json& item : items) {
    if (item.contains(key) && item[key] == value)
      return item;
  }
  // Becomes a null Json, so callers tell found from not found with is_object().
  return nullptr;
}

// Each test gets its own client and services, but the dev cloud behind them is shared and keeps
// what earlier tests wrote. Tests therefore work under new logins and unique names, and look for
// their own items in lists instead of counting them all.
class ForumServicesDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings come first, since the client's dependencies are filled from them.
    settings_ = std::make_unique<settings::InstallationSettings>(testing::DevCloud::installation());
    cloud_ = std::make_unique<cloud::CloudClient>(cloud::CloudClient::Dependencies{
        .settings = *settings_, .store = keyring_, .clock = &clock_});
    // Comes before any sign-in or query, which all go through the configured client.
    cloud_->configure(amplifyConfig);
  }
  void TearDown() override {
    // The services go before the sign-out, so none of them is left working on a session that has
    // ended.
    forums_.reset();
    // A test may stop at a failed assertion before or between sign-ins, so there may be no session
    // to end.
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
  }

  // A new confirmed login, signed in, with forum services of its own.
  std::string signInNewLogin(const std::string& tag) {
    // A new address per call keeps repeated runs from meeting a login that already exists.
    const std::string email = testing::DevCloud::uniqueEmail(tag);
    run(cloud_->auth().signUp(email, kPassword, email));
    // The confirmation code is read back from the dev cloud over plain HTTP, so this has to follow
    // the sign-up that issues it.
    run(cloud_->auth().confirmSignUp(email, testing::DevCloud::lastCode(http_, email)));
    signIn(email, kPassword);
    // Returned so that a test can sign this member in again after acting as someone else.
    return email;
  }

  // Signs in and builds the services anew, as a new session of the program would.
  void signIn(const std::string& email, const std::string& password) {
    // The old services are dropped before the session changes and before admin_ and profiles_,
    // which they were built on, are replaced below.
    forums_.reset();
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
    // ASSERT_TRUE leaves the function with a plain return, so it needs a function that returns
    // void, as this one does.
    ASSERT_TRUE(run(cloud_->auth().signIn(email, password)).isSignedIn()) << email;
    // admin_ and profiles_ must exist before forums_, whose constructor takes both. The lambdas
    // capture the fixture and reach cloud_ at the time of each call.
    admin_ = std::make_unique<ModerationService>(ModerationService::Dependencies{
        [this](cloud::GraphQLRequest request) { return cloud_->api().query(std::move(request)); },
        [this] { return cloud_->auth().fetchAuthSession(true); }, &clock_});
    profiles_ = std::make_unique<ChatUserProfileService>(chatProfileDependencies(*cloud_, clock_));
    forums_ = std::make_unique<ForumsServices>(*cloud_, clock_, *settings_, "1.0.0-test", *admin_,
                                               *profiles_);
  }

  // The signed-in login's member id (the user pool's subject).
  std::string subject() { return run(cloud_->auth().idTokenClaims()).sub; }

  // These three look the service up through forums_ on every call, so after a signIn they reach
  // the new session's services. A reference kept across signIn would point into the ones just
  // dropped.
  ForumService& forum() { return forums_->context().forum; }
  VoteService& votes() { return forums_->context().votes; }
  ForumModerationService& moderation() { return forums_->context().moderation; }

  // A new member with the terms accepted, under a unique name.
  std::string newMember(const std::string& tag, std::string* name = nullptr) {
    const std::string email = signInNewLogin(tag);
    // Eight characters of a random UUID make the name unique, as the server refuses a name that
    // another member holds.
    const std::string chosen = "Member " + crypto::uuidV4().substr(0, 8);
    // EXPECT, because an ASSERT cannot be used in a function that returns a value. The last
    // argument is false for a first acceptance and true for a rename.
    EXPECT_TRUE(run(forum().acceptPolicy(true, chosen, false))) << forum().lastError().value_or("");
    if (name)
      *name = chosen;
    return email;
  }

  // Posts into the reports category under the given title. A failure is recorded here, and the
  // caller gets a post with an empty id, which it can check before going on.
  ForumPost newPost(const std::string& title) {
    std::optional<ForumPost> post =
        run(forum().createPost(kReportsCategory, title, "Body of " + title, false, {}));
    EXPECT_TRUE(post) << forum().lastError().value_or("");
    // value_or evaluates its argument even when the post exists, so this stand-by object has to
    // parse every time, hence the well-formed createdAt.
    return post.value_or(ForumPost::fromJson({{"id", ""},
                                              {"categoryId", ""},
                                              {"title", ""},
                                              {"content", ""},
                                              {"authorId", ""},
                                              {"createdAt", "2026-01-01T00:00:00.000Z"}}));
  }

  // Members are destroyed in reverse order: the services first, then the client, and last the
  // keyring, settings and clock that the client was built with. Keep a new member below whatever
  // it depends on.
  async::SystemClock clock_;
  http::Client http_;
  std::unique_ptr<settings::InstallationSettings> settings_;
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  std::unique_ptr<ModerationService> admin_;
  std::unique_ptr<ChatUserProfileService> profiles_;
  std::unique_ptr<ForumsServices> forums_;
};

// Follows one login from no membership through refused names, acceptance and a rename to the
// locked name, reading the state back after the steps.
TEST_F(ForumServicesDevCloudTest, ANewMemberAcceptsTheTermsAndTheNameRulesAreTheServers) {
  const std::string email = signInNewLogin("forum-terms");
  // Compared as an optional, so a failed query, which would give no value, is not taken for "not
  // accepted".
  EXPECT_EQ(run(forum().hasAcceptedPolicy()), std::optional<bool>(false));
  EXPECT_FALSE(forum().isMember());
  // Before a forum name is chosen, the user id is the part of the e-mail before the @.
  EXPECT_EQ(run(forum().getCurrentUserId()), email.substr(0, email.find('@')));

  // An empty reason means that the server must give some reason, whose wording is not checked.
  struct Refusal {
    bool ageConfirmed;
    std::string name;
    std::string reason;
  };
  const std::string name = "Walker " + crypto::uuidV4().substr(0, 8);
  // The first case uses a name that is accepted further down, so only the missing age confirmation
  // can cause its refusal. The other two confirm the age, so only the name can.
  for (const Refusal& c : {
           Refusal{false, name, "Please confirm that you are 13 years of age or older"},
           Refusal{true, "helixhiker", ""},  // the demo login's name, whatever the case
           Refusal{true, "M.o.d", ""},       // reserved
       }) {
    EXPECT_FALSE(run(forum().acceptPolicy(c.ageConfirmed, c.name, false))) << c.name;
    ASSERT_TRUE(forum().lastError()) << c.name;
    if (!c.reason.empty()) {
      EXPECT_EQ(*forum().lastError(), c.reason);
    }
  }
  // Three refused attempts have stored nothing.
  EXPECT_EQ(run(forum().hasAcceptedPolicy()), std::optional<bool>(false));

  // Blanks around the name are trimmed: "  Walker 1a2b3c4d " is shown as "Walker 1a2b3c4d".
  ASSERT_TRUE(run(forum().acceptPolicy(true, "  " + name + " ", false)))
      << forum().lastError().value_or("");
  EXPECT_EQ(run(forum().hasAcceptedPolicy()), std::optional<bool>(true));
  EXPECT_EQ(forum().displayName(), name);
  EXPECT_FALSE(forum().nameLocked());

  // A rename is free until the first post; after it the name is locked.
  const std::string renamed = name + " B";
  // The age flag is false here and the call still succeeds: a rename does not ask for the age
  // again.
  ASSERT_TRUE(run(forum().acceptPolicy(false, renamed, true))) << forum().lastError().value_or("");
  newPost("Locks the name " + name);
  EXPECT_FALSE(run(forum().acceptPolicy(false, name + " C", true)));
  EXPECT_EQ(forum().lastError(), "Your forum name is locked now that you have posted");
  // Drops what the service remembers, so the name and the lock checked next come from the server.
  // They also show that the refused " C" name has not replaced " B".
  forum().clearMembership();
  EXPECT_EQ(run(forum().hasAcceptedPolicy()), std::optional<bool>(true));
  EXPECT_EQ(forum().displayName(), renamed);
  EXPECT_TRUE(forum().nameLocked());
}

// One member goes through the whole range of writes, each step building on the one before: the
// post carries the thread, the thread the votes, and the refusals at the end check that the post
// is unchanged.
TEST_F(ForumServicesDevCloudTest, AMembersPostThreadVotesAndReportAndWhatTheServerRefuses) {
  std::string name;
  newMember("forum-writer", &name);
  // Marks this run's tag and texts, so the tag search can expect exactly one post.
  const std::string token = crypto::uuidV4().substr(0, 8);

  // Categories in their order; a post with tags found by a tag in other letter cases.
  const std::vector<ForumCategory> categories = run(forum().fetchCategories(true));
  ASSERT_GE(categories.size(), 5u);
  // The strict comparison lets categories with equal sort orders stand next to each other.
  EXPECT_TRUE(
      std::is_sorted(categories.begin(), categories.end(),
                     [](const auto& a, const auto& b) { return a.sortOrder() < b.sortOrder(); }));
  std::optional<ForumPost> post =
      run(forum().createPost(kReportsCategory, "Tagged " + token, "Body " + token, false,
                             std::vector<std::string>{"evening" + token}));
  ASSERT_TRUE(post) << forum().lastError().value_or("");
  const PostsResult tagged = run(forum().fetchPostsWithTags(
      kReportsCategory, std::set<std::string>{"EVENING" + token}, "new"));
  // Stored as "evening" plus the token and asked for as "EVENING" plus the token, so the match
  // ignores letter case.
  ASSERT_EQ(tagged.items.size(), 1u);
  EXPECT_EQ(tagged.items[0].id(), post->id());
  EXPECT_EQ(forum().authorNameOf(post->id(), post->authorId()), name);

  // A thread: a comment, a reply under it, the reply edited, the comment deleted.
  std::optional<ForumComment> top = run(forum().createComment(post->id(), "Top " + token, 0, {}));
  ASSERT_TRUE(top) << forum().lastError().value_or("");
  std::optional<ForumComment> reply =
      run(forum().createComment(post->id(), "Reply " + token, 1, top->id()));
  ASSERT_TRUE(reply) << forum().lastError().value_or("");
  ASSERT_TRUE(run(forum().editComment(reply->id(), "Edited " + token)));
  const std::optional<ForumPost> read = run(forum().getPost(post->id(), true));
  ASSERT_TRUE(read);
  // The count takes in replies: one comment and one reply make 2.
  EXPECT_EQ(read->commentCount(), 2);
  ASSERT_TRUE(run(forum().deleteComment(top->id())));
  const CommentsResult thread = run(forum().fetchComments(post->id(), "new"));
  // The deleted comment stays in the list, marked as deleted, so that its reply keeps a parent to
  // hang under.
  ASSERT_EQ(thread.items.size(), 2u);
  for (const ForumComment& c : thread.items) {
    if (c.id() == top->id()) {
      EXPECT_TRUE(c.isDeleted().value_or(false));
    } else {
      EXPECT_EQ(c.parentCommentId(), top->id());
      EXPECT_EQ(c.depth(), 1);
      EXPECT_EQ(c.content(), "Edited " + token);
      EXPECT_TRUE(forum().isEdited(c.id()));
    }
  }

  // Votes: up, down instead, the same again withdraws; the map follows, also after a load.
  VoteResult up = run(
      votes().toggleVote(ForumVoteTargetType::POST, post->id(), ForumVoteVoteType::UPVOTE, 0, 0));
  ASSERT_TRUE(up.success) << up.error.value_or("");
  // The tuples hold up-votes, down-votes and score. Going from up to down moves the single vote,
  // from (1, 0, 1) to (0, 1, -1), and does not add a second one.
  EXPECT_EQ(std::make_tuple(up.upvotes, up.downvotes, up.score), std::make_tuple(1, 0, 1));
  VoteResult down = run(
      votes().toggleVote(ForumVoteTargetType::POST, post->id(), ForumVoteVoteType::DOWNVOTE, 1, 0));
  EXPECT_EQ(std::make_tuple(down.upvotes, down.downvotes, down.score), std::make_tuple(0, 1, -1));
  VoteResult comment = run(votes().toggleVote(ForumVoteTargetType::COMMENT, reply->id(),
                                              ForumVoteVoteType::UPVOTE, 0, 0));
  ASSERT_TRUE(comment.success) << comment.error.value_or("");
  // Emptying the local map first makes the load prove that the server kept both votes.
  votes().clear();
  ASSERT_TRUE(run(votes().loadMyVotes()));
  EXPECT_EQ(votes().getLocalVote(ForumVoteTargetType::POST, post->id()),
            ForumVoteVoteType::DOWNVOTE);
  EXPECT_EQ(votes().getLocalVote(ForumVoteTargetType::COMMENT, reply->id()),
            ForumVoteVoteType::UPVOTE);
  // Repeating a vote withdraws it only because the local map knows the earlier one, so this step
  // relies on the load above.
  VoteResult withdrawn = run(
      votes().toggleVote(ForumVoteTargetType::POST, post->id(), ForumVoteVoteType::DOWNVOTE, 0, 1));
  EXPECT_EQ(std::make_tuple(withdrawn.upvotes, withdrawn.downvotes, withdrawn.score),
            std::make_tuple(0, 0, 0));
  EXPECT_EQ(votes().getLocalVote(ForumVoteTargetType::POST, post->id()), std::nullopt);
  votes().clear();
  // The lookup covers two comments and the post. Only the reply still has a vote: the top comment
  // never had one and the post's was just withdrawn, so neither appears in the map.
  const auto looked = run(votes().fetchUserVotes({reply->id(), top->id()}, post->id()));
  EXPECT_EQ(looked,
            (std::map<std::string, ForumVoteVoteType>{{reply->id(), ForumVoteVoteType::UPVOTE}}));

  // Reports: a blank note, then the same content again.
  EXPECT_EQ(run(forum().reportContent(ForumTargetType::post, kLockedPost, "spam", "   ")),
            std::optional<bool>(false));
  // The answer tells whether this member had reported the content already. Another category and
  // note do not make it a new report.
  EXPECT_EQ(run(forum().reportContent(ForumTargetType::post, kLockedPost, "other", "again")),
            std::optional<bool>(true));

  // Refusals: someone else's post, a locked post, a moderator's pin, lock and queue.
  EXPECT_FALSE(run(forum().editPost(kLockedPost, "Mine now", "Mine", {})));
  EXPECT_EQ(forum().lastError(), "You can only edit your own posts and comments");
  EXPECT_FALSE(run(forum().deletePost(kLockedPost)));
  EXPECT_EQ(forum().lastError(), "You can only delete your own posts and comments");
  EXPECT_FALSE(run(forum().createComment(kLockedPost, "Let me in", 0, {})));
  EXPECT_EQ(forum().lastError(), "This post is locked");
  // Each call asks for one flag and leaves the other out, so the pin and the lock are refused
  // separately.
  EXPECT_FALSE(run(forum().updatePost(post->id(), true, std::nullopt)));
  EXPECT_FALSE(run(forum().updatePost(post->id(), std::nullopt, true)));
  // Reads the post back to show that the refused calls changed neither flag; a flag missing from
  // the answer counts as false.
  const std::optional<ForumPost> after = run(forum().getPost(post->id(), true));
  ASSERT_TRUE(after);
  EXPECT_FALSE(after->isPinned().value_or(false));
  EXPECT_FALSE(after->isLocked().value_or(false));
  // A refusal also comes back as an empty list, so only lastError tells it from a queue with
  // nothing in it.
  EXPECT_TRUE(run(moderation().fetchReports()).empty());
  EXPECT_TRUE(moderation().lastError()) << "a refused queue is no empty queue";
  // Even the member's own post cannot be removed by way of moderation.
  EXPECT_FALSE(run(moderation().removeContent("mine", post->id(), "POST")));
  EXPECT_TRUE(moderation().lastError());
  EXPECT_FALSE(run(moderation().liftRestriction(subject())));
  EXPECT_TRUE(moderation().lastError());
}

// The client's own admin check is made to say yes, so the wish to pin really goes out and the
// server alone decides about it.
TEST_F(ForumServicesDevCloudTest, APostAskedToBePinnedByAMemberIsNotPinned) {
  newMember("forum-pinner");
  // A client that takes the member for a moderator asks the server to pin the post.
  ForumService believer(ForumService::Dependencies{
      .send =
          [this](cloud::GraphQLRequest request) { return cloud_->api().query(std::move(request)); },
      .currentUser = [this]() -> async::Task<std::optional<ForumSignedInUser>> {
        // The coroutine reads this through the closure, so the closure must outlive it; believer
        // keeps the closure for the whole test.
        auto reading = cloud_->auth().idTokenClaims();
        cloud::IdTokenClaims claims = co_await reading;
        co_return ForumSignedInUser{claims.sub, claims.username};
      },
      .userAttributes = [this] { return cloud_->auth().fetchUserAttributes(); },
      .isAdmin = []() -> async::Task<bool> { co_return true; },
      .termsText = "",
      .appVersion = "1.0.0-test",
      .clock = &clock_});
  const std::string title = "Pin me " + crypto::uuidV4().substr(0, 8);
  std::optional<ForumPost> post =
      run(believer.createPost(kReportsCategory, title, "Please pin", true, {}));
  // The post is created all the same: the pin is left out without an error, unlike the refusals of
  // updatePost.
  ASSERT_TRUE(post) << believer.lastError().value_or("");
  // Read through the member's regular service, so the check does not rest on what believer got
  // back.
  const std::optional<ForumPost> read = run(forum().getPost(post->id(), true));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->isPinned().value_or(false));
}

// The session changes hands in a fixed order: the member writes, another member reports, the
// administrator acts, and then member and administrator alternate to see each restriction take
// effect and end. Every signIn builds new services, so nothing is carried over in memory.
TEST_F(ForumServicesDevCloudTest,
       AModeratorRemovesRestrictsAndClosesAndTheRestrictedMemberIsRefused) {
  std::string name;
  const std::string memberEmail = newMember("forum-muted", &name);
  // Has to be read while the member is signed in; the administrator needs it later to find and
  // restrict them.
  const std::string memberId = subject();
  const std::string token = crypto::uuidV4().substr(0, 8);
  const ForumPost post = newPost("Reported " + token);
  // newPost answers an empty id on failure, and everything below needs a real one.
  ASSERT_FALSE(post.id().empty());
  std::optional<ForumComment> comment =
      run(forum().createComment(post.id(), "Rude " + token, 0, {}));
  ASSERT_TRUE(comment) << forum().lastError().value_or("");
  // Another member reports both.
  newMember("forum-reporter");
  // false means a first report, so the queue must hold one for the post and one for the comment.
  ASSERT_EQ(run(forum().reportContent(ForumTargetType::post, post.id(), "harassment", "Rude")),
            std::optional<bool>(false));
  ASSERT_EQ(run(forum().reportContent(ForumTargetType::comment, comment->id(), "spam", "")),
            std::optional<bool>(false));

  signIn(kAdmin, kAdminPassword);
  const std::vector<Json> reports = run(moderation().fetchReports());
  // Looked up by target, since the shared queue may hold other reports as well.
  const Json report = itemWith(reports, "targetId", post.id());
  ASSERT_TRUE(report.is_object()) << moderation().lastError().value_or("");
  EXPECT_EQ(report["category"], "harassment");
  EXPECT_EQ(report["reason"], "Rude");
  EXPECT_EQ(report["targetOwner"], memberId);
  EXPECT_EQ(report["reviewStatus"], "pending");
  const Json commentReport = itemWith(reports, "targetId", comment->id());
  ASSERT_TRUE(commentReport.is_object());
  // The empty note was stored as no reason at all.
  EXPECT_TRUE(commentReport["reason"].is_null());
  // A null and an empty id are passed along with the real one; they are left out of the result and
  // do not fail the lookup.
  const auto names = run(moderation().memberNames({report["targetOwner"], nullptr, Json("")}));
  EXPECT_EQ(names, (std::map<std::string, std::string>{{memberId, name}}));

  // A dismissal closes a report; removing closes the content's report and hides it for members;
  // restoring shows it again.
  ASSERT_TRUE(
      run(moderation().closeReport(commentReport["id"].get<std::string>(), " fine ", "dismissed")))
      << moderation().lastError().value_or("");
  // A reason of blanks only is stored as null, as the removed item shows below.
  ASSERT_TRUE(run(moderation().removeContent("  ", post.id(), "POST")))
      << moderation().lastError().value_or("");
  // Both reports have left the open queue, the comment's through the dismissal and the post's
  // through the removal.
  const std::vector<Json> open = run(moderation().fetchReports());
  EXPECT_FALSE(itemWith(open, "targetId", post.id()).is_object());
  EXPECT_FALSE(itemWith(open, "targetId", comment->id()).is_object());
  const Json removed = itemWith(run(moderation().fetchRemoved()), "targetId", post.id());
  ASSERT_TRUE(removed.is_object());
  EXPECT_TRUE(removed["reason"].is_null());
  EXPECT_EQ(removed["targetOwner"], memberId);
  ASSERT_TRUE(run(moderation().restoreContent(post.id(), "POST")));
  EXPECT_FALSE(itemWith(run(moderation().fetchRemoved()), "targetId", post.id()).is_object());

  // A mute for a day.
  ASSERT_TRUE(run(moderation().restrict(name, std::chrono::hours(24), memberId, " Cool off ")))
      << moderation().lastError().value_or("");
  // A restriction's id is the member's id, so there is one entry per member to look for.
  const Json mute = itemWith(run(moderation().fetchRestrictions()), "id", memberId);
  ASSERT_TRUE(mute.is_object());
  EXPECT_EQ(mute["type"], "mute");
  // The note was sent as " Cool off " and comes back trimmed.
  EXPECT_EQ(mute["reason"], "Cool off");
  EXPECT_EQ(mute["createdBy"], kAdmin);
  ASSERT_TRUE(mute["until"].is_string());
  const std::string until = mute["until"].get<std::string>();

  // The muted member may not post, comment or vote; the end shows in the local zone (the test
  // runs in Asia/Kolkata).
  signIn(memberEmail, kPassword);
  // Rebuilds the server's wording from the ISO time: "2026-11-03T14:05:09.000Z" gives characters 0
  // to 9 as the date and 11 to 15 as the time, so "2026-11-03 14:05 UTC".
  const std::string utcEnd = until.substr(0, 10) + " " + until.substr(11, 5) + " UTC";
  const std::string refusal =
      localizeForumTimes("You are muted in the forum until " + utcEnd, "en", "Asia/Kolkata");
  // The expected text comes from the same function the services use. Without this check, a time
  // left in UTC on both sides would still compare equal.
  ASSERT_EQ(refusal.find("UTC"), std::string::npos) << refusal;
  EXPECT_FALSE(run(forum().createPost(kReportsCategory, "Muted " + token, "No", false, {})));
  EXPECT_EQ(forum().lastError(), refusal);
  EXPECT_FALSE(run(forum().createComment(post.id(), "Muted " + token, 0, {})));
  EXPECT_EQ(forum().lastError(), refusal);
  VoteResult vote = run(
      votes().toggleVote(ForumVoteTargetType::POST, post.id(), ForumVoteVoteType::UPVOTE, 0, 0));
  // A refused vote carries its reason in the result itself, not in lastError.
  EXPECT_FALSE(vote.success);
  EXPECT_EQ(vote.error, refusal);

  // A ban over the mute updates the restriction; lifting it lets the member post again.
  signIn(kAdmin, kAdminPassword);
  // No duration makes it a ban without an end.
  ASSERT_TRUE(run(moderation().restrict(name, std::nullopt, memberId, std::nullopt)))
      << moderation().lastError().value_or("");
  EXPECT_FALSE(moderation().lastError());
  // The same id now shows the ban, and neither the mute's end nor its "Cool off" note has been
  // carried over.
  const Json ban = itemWith(run(moderation().fetchRestrictions()), "id", memberId);
  ASSERT_TRUE(ban.is_object());
  EXPECT_EQ(ban["type"], "ban");
  EXPECT_TRUE(ban["until"].is_null());
  EXPECT_TRUE(ban["reason"].is_null());
  signIn(memberEmail, kPassword);
  // The ban also covers editing the member's own earlier post.
  EXPECT_FALSE(run(forum().editPost(post.id(), "Banned " + token, "No", {})));
  EXPECT_EQ(forum().lastError(), "You are banned from the forum");
  signIn(kAdmin, kAdminPassword);
  ASSERT_TRUE(run(moderation().liftRestriction(memberId)));
  EXPECT_FALSE(itemWith(run(moderation().fetchRestrictions()), "id", memberId).is_object());
  signIn(memberEmail, kPassword);
  // Ends on a successful post, so lifting is proved by its effect on the member and not just by
  // the empty list.
  EXPECT_TRUE(run(forum().createPost(kReportsCategory, "Free again " + token, "Yes", false, {})))
      << forum().lastError().value_or("");
}

}  // namespace
}  // namespace ov
