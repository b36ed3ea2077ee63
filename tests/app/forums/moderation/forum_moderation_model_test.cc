/*
 * Drives ForumModerationModel with fake back-end functions and checks what it requests, what it
 * tells the user and when it reloads. The fixture's make() gives the model lambdas that read the
 * fixture's switches and append to its logs, so a test sets the switches, runs a task and compares
 * calls_, notices_ and reads_. A load first asks whether the user is an administrator, then reads
 * three lists, then looks up the names of the members in them. A restriction that succeeds reloads
 * the lists, while failed actions leave them as they are.
 */
#include "app/forums/moderation/forum_moderation_model.h"

#include <gtest/gtest.h>

#include "platform/async/completer.h"
#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using std::chrono::hours;

// One recorded write: the operation and its arguments as text, in the order the fake received
// them. The defaulted comparison lets a test compare whole call lists, order included.
struct Call {
  std::string op;
  std::vector<std::string> args;
  bool operator==(const Call&) const = default;
};

std::string show(const std::optional<std::string>& text) {
  return text.value_or("<none>");
}
std::string show(std::optional<std::chrono::seconds> duration) {
  return duration ? std::to_string(duration->count()) + "s" : "<none>";
}

// The model's lambdas capture this fixture, so switches changed after make() still take effect on
// the next call. Each test holds its model in a local variable, which is destroyed before the
// fixture the lambdas point to.
class ForumModerationModelTest : public ::testing::Test {
 protected:
  bool admin_ = true;
  bool writesSucceed_ = true;
  bool restrictSucceeds_ = true;
  bool throwOnRestrict_ = false;
  std::optional<std::string> lastError_;
  std::vector<Json> reports_ = {{{"id", "r1"},
                                 {"targetType", "POST"},
                                 {"targetId", "p1"},
                                 {"postId", "p1"},
                                 {"targetOwner", "sub-ann"},
                                 {"targetAuthorId", "ann@example.com"},
                                 {"reporterSub", "sub-zed"},
                                 {"category", "spam"}}};
  std::vector<Json> removed_;
  std::vector<Json> restrictions_;
  // Counts list reads, not loads: one full load adds 3, so 9 means the first load and two reloads.
  int reads_ = 0;
  // One entry for each name lookup, holding the ids exactly as the model passed them.
  std::vector<std::vector<Json>> nameRequests_;
  std::vector<Call> calls_;
  std::vector<ForumQueueNotice> notices_;
  std::vector<std::string> opened_;
  // Empty by default, so a lift answers at once. A test that emplaces it holds the lift open until
  // it calls complete().
  std::optional<async::Completer<bool>> liftGate_;

  std::unique_ptr<ForumModerationModel> make() {
    ForumModerationModel::Dependencies d;
    d.isCurrentUserAdmin = [this]() -> async::Task<bool> { co_return admin_; };
    d.fetchReports = [this]() -> async::Task<std::vector<Json>> {
      ++reads_;
      co_return reports_;
    };
    d.fetchRemoved = [this]() -> async::Task<std::vector<Json>> {
      ++reads_;
      co_return removed_;
    };
    d.fetchRestrictions = [this]() -> async::Task<std::vector<Json>> {
      ++reads_;
      co_return restrictions_;
    };
    d.memberNames = [this](std::vector<Json> ids) -> async::Task<ForumMemberNames> {
      nameRequests_.push_back(ids);
      // Only sub-ann has a name; the other ids stand for members without one.
      co_return ForumMemberNames{{"sub-ann", "Ann"}};
    };
    d.removeContent = [this](std::optional<std::string> reason, std::string id,
                             std::string type) -> async::Task<bool> {
      calls_.push_back({"remove", {show(reason), id, type}});
      co_return writesSucceed_;
    };
    d.restoreContent = [this](std::string id, std::string type) -> async::Task<bool> {
      calls_.push_back({"restore", {id, type}});
      co_return writesSucceed_;
    };
    d.restrictForReport = [this](Json report, std::string name,
                                 std::optional<std::chrono::seconds> duration,
                                 std::optional<std::string> note) -> async::Task<bool> {
      // Recorded before the throw below, so an attempt that throws still shows up in calls_.
      calls_.push_back(
          {"restrict", {report.value("id", "<none>"), name, show(duration), show(note)}});
      if (throwOnRestrict_)
        throw std::runtime_error("No email attribute");
      co_return restrictSucceeds_;
    };
    d.liftRestriction = [this](std::string member) -> async::Task<bool> {
      calls_.push_back({"lift", {member}});
      if (liftGate_) {
        // The lift stays suspended here, which keeps the model busy, and the value given to
        // complete() becomes its result.
        auto waiting = liftGate_->wait();
        co_return co_await waiting;
      }
      co_return writesSucceed_;
    };
    d.closeReport = [this](std::string id, std::optional<std::string> notes, std::string status,
                           std::optional<std::string> action) -> async::Task<bool> {
      calls_.push_back({"close", {id, show(notes), status, show(action)}});
      co_return writesSucceed_;
    };
    d.setMemberName = [this](std::string current, std::string wanted) -> async::Task<bool> {
      calls_.push_back({"rename", {current, wanted}});
      co_return writesSucceed_;
    };
    d.lastError = [this] { return lastError_; };
    d.getPost = [](std::string id) -> async::Task<std::optional<ForumPost>> {
      // Ids other than p1 act as deleted posts: the result is empty, not an error.
      if (id != "p1")
        co_return std::nullopt;
      co_return ForumPost::fromJson({{"id", id}, {"title", "T"}});
    };
    auto model = std::make_unique<ForumModerationModel>(std::move(d));
    // Connected before the model is handed out, so a test sees notices from the first task on.
    model->signalNotice().connect([this](const ForumQueueNotice& n) { notices_.push_back(n); });
    model->signalOpenPost().connect([this](const ForumPost& p) { opened_.push_back(p.id()); });
    return model;
  }
};

TEST_F(ForumModerationModelTest, ANonAdministratorSeesModeratorsOnlyAndNothingIsRequested) {
  admin_ = false;
  auto model = make();
  runUntilComplete(model->loadTask());
  EXPECT_FALSE(model->state().loading);
  EXPECT_FALSE(model->state().isAdmin);
  // The administrator check comes before the reads, so a refusal costs no list request and no name
  // lookup.
  EXPECT_EQ(reads_, 0);
  EXPECT_TRUE(nameRequests_.empty());
}

TEST_F(ForumModerationModelTest, AnAdministratorReadsTheThreeListsAndTheirNames) {
  restrictions_ = {{{"id", "sub-bob"}}};
  auto model = make();
  runUntilComplete(model->loadTask());
  EXPECT_TRUE(model->state().isAdmin);
  EXPECT_EQ(reads_, 3);
  EXPECT_EQ(model->state().reports.size(), 1u);
  EXPECT_EQ(model->state().restrictions.size(), 1u);
  ASSERT_EQ(nameRequests_.size(), 1u);
  // The ids follow the lists: the report's owner and reporter first, then the restricted member.
  // The removed list is empty here and adds nothing. One lookup covers the three lists.
  EXPECT_EQ(nameRequests_[0], (std::vector<Json>{"sub-ann", "sub-zed", "sub-bob"}));
  EXPECT_EQ(model->authorOf(model->state().reports[0]), "Ann");
}

TEST_F(ForumModerationModelTest, RestrictingNamesTheAuthorAsShownAndReloadsOnSuccess) {
  auto model = make();
  runUntilComplete(model->loadTask());
  // The name sent is the one shown on the card, "Ann", not the owner id or the address in the
  // report. Seven days arrive as 7 * 24 * 3600 = 604800 seconds.
  runUntilComplete(model->restrictTask(model->state().reports[0], hours(24 * 7), "Spamming"));
  runUntilComplete(model->restrictTask(model->state().reports[0], std::nullopt, ""));
  EXPECT_EQ(calls_, (std::vector<Call>{
                        {"restrict", {"r1", "Ann", "604800s", "Spamming"}},
                        {"restrict", {"r1", "Ann", "<none>", ""}},
                    }));
  EXPECT_EQ(notices_,
            (std::vector<ForumQueueNotice>{{"Ann restricted", false}, {"Ann restricted", false}}));
  EXPECT_EQ(reads_, 9);  // reloaded after each success
  EXPECT_FALSE(model->state().busy);

  restrictSucceeds_ = false;
  // A write that returns false shows the service's last error as the reason, marked as a failure.
  lastError_ = "Not authorized";
  runUntilComplete(model->restrictTask(model->state().reports[0], hours(24), ""));
  EXPECT_EQ(notices_.back(), (ForumQueueNotice{"Not authorized", true}));
  EXPECT_EQ(reads_, 9);
}

TEST_F(ForumModerationModelTest, AnActionThatThrowsShowsAFailureAndFreesTheButtons) {
  auto model = make();
  runUntilComplete(model->loadTask());
  const int readsBefore = reads_;
  throwOnRestrict_ = true;
  // Set to prove that it is not shown: after an exception the last error may belong to an earlier
  // request, so the notice must be the general text.
  lastError_ = "an older reason";
  runUntilComplete(model->restrictTask(model->state().reports[0], hours(24), ""));
  EXPECT_FALSE(model->state().busy);
  EXPECT_EQ(notices_.back(), (ForumQueueNotice{"That did not work. Please try again.", true}));
  EXPECT_EQ(reads_, readsBefore);  // a failure does not reload
  // A report without the id a dismissal needs fails the same way, before any request.
  calls_.clear();
  throwOnRestrict_ = false;
  // The report has no id, so the dismissal fails before closeReport is reached. That must end like
  // any other failure, with a notice and busy cleared, or the queue would stay locked.
  runUntilComplete(model->dismissTask(Json{{"targetType", "POST"}}, ""));
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(model->state().busy);
  EXPECT_TRUE(notices_.back().failure);
  // The next action runs.
  runUntilComplete(model->dismissTask(model->state().reports[0], "ok"));
  EXPECT_EQ(calls_, (std::vector<Call>{{"close", {"r1", "ok", "dismissed", "<none>"}}}));
}

TEST_F(ForumModerationModelTest, AFailedWriteShowsTheServiceReasonOrTheFallbackWithoutReload) {
  writesSucceed_ = false;
  auto model = make();
  runUntilComplete(model->loadTask());
  // lastError_ is still empty here, so the first notice falls back to the general text; the
  // restore after it finds "Forbidden" and shows that instead.
  runUntilComplete(model->removeTask(model->state().reports[0], ""));
  EXPECT_EQ(calls_.back(), (Call{"remove", {"", "p1", "POST"}}));
  lastError_ = "Forbidden";
  runUntilComplete(model->restoreTask(Json{{"targetId", "c9"}, {"targetType", "COMMENT"}}));
  EXPECT_EQ(notices_, (std::vector<ForumQueueNotice>{{"That did not work. Please try again.", true},
                                                     {"Forbidden", true}}));
  // Still the 3 reads of the first load: neither failure reloaded.
  EXPECT_EQ(reads_, 3);
}

TEST_F(ForumModerationModelTest, SuccessTextsNameWhatWasDone) {
  auto model = make();
  // No load has run yet: the actions work from the JSON item they are given, not from the lists in
  // the state.
  runUntilComplete(model->removeTask(Json{{"targetType", "COMMENT"}, {"targetId", "c1"}}, "x"));
  runUntilComplete(model->restoreTask(Json{{"targetType", "POST"}, {"targetId", "p1"}}));
  // The text for a lift comes from the caller, since the card decides between "Cleared" and
  // "Restriction lifted".
  runUntilComplete(model->liftTask(Json{{"id", "sub-bob"}}, "Cleared"));
  runUntilComplete(model->dismissTask(Json{{"id", "r1"}}, ""));
  // Both names are trimmed before use, so the request and the notice hold "Old" and "New" without
  // the spaces.
  runUntilComplete(model->changeMemberNameTask(true, " Old ", " New "));
  std::vector<std::string> texts;
  for (const auto& notice : notices_)
    texts.push_back(notice.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Comment removed", "Post restored", "Cleared",
                                             "Report dismissed", "Old is now New"}));
  EXPECT_EQ(calls_.back(), (Call{"rename", {"Old", "New"}}));
}

TEST_F(ForumModerationModelTest, ARenameWithAnEmptyNameOrCancelledDoesNothing) {
  auto model = make();
  // Two spaces trim to an empty name, which is ignored even though the dialog was confirmed. The
  // first argument tells whether it was confirmed; false in the next call stops a valid rename.
  runUntilComplete(model->changeMemberNameTask(true, "Old", "  "));
  runUntilComplete(model->changeMemberNameTask(false, "Old", "New"));
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(ForumModerationModelTest, OneActionAtATimeWhileOpeningPostsStaysAvailable) {
  auto model = make();
  runUntilComplete(model->loadTask());
  liftGate_.emplace();
  // lift() starts the action without waiting for it, and busy must already be true when it
  // returns. Otherwise a second click could start another action before the first has ended.
  model->lift(Json{{"id", "sub-a"}}, "Restriction lifted");
  EXPECT_TRUE(model->state().busy);
  // Both tasks finish at once without a request or a notice, because the lift still holds the
  // model busy. They are dropped, not queued: nothing of them appears after the lift ends either.
  runUntilComplete(model->dismissTask(model->state().reports[0], ""));
  runUntilComplete(model->changeMemberNameTask(true, "Old", "New"));
  EXPECT_EQ(calls_, (std::vector<Call>{{"lift", {"sub-a"}}}));
  // Opening a post changes nothing in the queue, so it does not wait for the busy action.
  runUntilComplete(model->openPostTask("p1"));
  EXPECT_EQ(opened_, std::vector<std::string>{"p1"});
  liftGate_->complete(true);
  // Waits for loading as well as busy, so the reload after the lift has ended before the model
  // goes out of scope.
  async::runLoopUntil([&] { return !model->state().busy && !model->state().loading; });
  EXPECT_EQ(notices_, (std::vector<ForumQueueNotice>{{"Restriction lifted", false}}));
}

TEST_F(ForumModerationModelTest, OpeningAPostReadsItAfreshOrSaysItIsGone) {
  auto model = make();
  runUntilComplete(model->openPostTask("p1"));
  runUntilComplete(model->openPostTask("gone"));
  EXPECT_EQ(opened_, std::vector<std::string>{"p1"});
  // A missing post is told as plain information: the notice is not marked as a failure.
  EXPECT_EQ(notices_, (std::vector<ForumQueueNotice>{{"That post no longer exists", false}}));
}

}  // namespace
}  // namespace ov
