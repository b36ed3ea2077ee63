/*
 * Runs the moderators' queue: reports, removed content and restrictions, with the names of the
 * members in them. loadTask checks for admin rights and then fills the state. The public methods
 * spawn tasks on scope_, and those that change something wrap their back-end call in a Task<bool>
 * and give it to act. There the busy flag admits one action at a time, the outcome becomes a
 * notice, and a success reloads the queue.
 */
#include "app/forums/moderation/forum_moderation_model.h"

#include <stdexcept>

#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/when_all.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// A field an operation cannot do without.
std::string required(const json::Json& item, std::string_view key) {
  // When this throws, the back-end call whose argument it was to supply is not made. Inside an
  // operation the exception reaches the catch in act and ends as a failure notice.
  std::optional<std::string> value = itemText(item, key);
  if (!value)
    throw std::runtime_error("The item has no " + std::string(key));
  return *value;
}

// Writes through a reference into a local of loadTask, which stays alive because loadTask awaits
// all reads before it goes on.
async::Task<void> fetchInto(const std::function<async::Task<std::vector<json::Json>>()>& fetch,
                            std::vector<json::Json>& into) {
  auto fetching = fetch();
  into = co_await fetching;
}

}  // namespace

ForumModerationModel::ForumModerationModel(Dependencies dependencies)
    : deps_(std::move(dependencies)) {}

std::string ForumModerationModel::authorOf(const json::Json& report) const {
  return forumWho(state_.names, itemText(report, "targetOwner"),
                  itemText(report, "targetAuthorId"));
}

void ForumModerationModel::load() {
  scope_.spawn(loadTask());
}

async::Task<void> ForumModerationModel::loadTask() {
  state_.loading = true;
  changed_.emit();
  bool admin = false;
  try {
    auto asking = deps_.isCurrentUserAdmin();
    // A failed check leaves admin false, so it is treated like a refusal: no queue is fetched, and
    // the failure is only logged.
    admin = co_await asking;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Forum moderation admin check failed: ") + e.what());
  }
  state_.isAdmin = admin;
  if (admin) {
    std::vector<json::Json> reports;
    std::vector<json::Json> removed;
    std::vector<json::Json> restrictions;
    std::vector<async::Task<void>> reads;
    reads.push_back(fetchInto(deps_.fetchReports, reports));
    reads.push_back(fetchInto(deps_.fetchRemoved, removed));
    reads.push_back(fetchInto(deps_.fetchRestrictions, restrictions));
    // The three reads are awaited together and land in locals first, so the state does not mix a
    // new list of reports with older restrictions.
    auto all = async::whenAll(std::move(reads));
    co_await all;
    state_.reports = std::move(reports);
    state_.removed = std::move(removed);
    state_.restrictions = std::move(restrictions);
    // Has to follow the assignments above, since the ids to look up are collected from the new
    // lists.
    auto naming =
        deps_.memberNames(queueMemberIds(state_.reports, state_.removed, state_.restrictions));
    state_.names = co_await naming;
  }
  state_.loading = false;
  changed_.emit();
}

// The operation says true for done and false for refused, or throws. A call made while another
// action is busy returns without awaiting its operation and without a notice.
async::Task<void> ForumModerationModel::act(async::Task<bool> operation, std::string successText) {
  if (state_.busy)
    co_return;
  state_.busy = true;
  changed_.emit();
  bool done = false;
  bool threw = false;
  try {
    done = co_await operation;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    threw = true;
    log::debugOnly(std::string("Forum moderation action failed: ") + e.what());
  }
  // Released before the notice and the reload, so that listeners already see the action as
  // finished.
  state_.busy = false;
  changed_.emit();
  if (!done) {
    // A thrown failure left no reason of its own; an older one would mislead.
    std::optional<std::string> reason =
        threw || !deps_.lastError ? std::nullopt : deps_.lastError();
    // A refusal with the reason "Name taken" shows that text; a refusal without one, or an
    // exception, shows kFailed. The true marks the notice as a failure.
    notice_.emit(ForumQueueNotice{reason.value_or(kFailed), true});
    co_return;
  }
  notice_.emit(ForumQueueNotice{std::move(successText), false});
  // The handled item is not taken out locally; the fresh lists show what the back end now holds.
  auto reloading = loadTask();
  co_await reloading;
}

void ForumModerationModel::dismiss(json::Json report, std::string note) {
  scope_.spawn(dismissTask(std::move(report), std::move(note)));
}

async::Task<void> ForumModerationModel::dismissTask(json::Json report, std::string note) {
  // The lambda captures nothing and gets everything as parameters on purpose: a coroutine keeps
  // its parameters in its own frame, whereas captures would stay in the temporary closure, which
  // is gone after this statement.
  auto operation = [](ForumModerationModel& self, json::Json report,
                      std::string note) -> async::Task<bool> {
    auto closing = self.deps_.closeReport(required(report, "id"), note, "dismissed", std::nullopt);
    co_return co_await closing;
  }(*this, std::move(report), std::move(note));
  auto acting = act(std::move(operation), "Report dismissed");
  co_await acting;
}

void ForumModerationModel::remove(json::Json report, std::string note) {
  scope_.spawn(removeTask(std::move(report), std::move(note)));
}

async::Task<void> ForumModerationModel::removeTask(json::Json report, std::string note) {
  // Read before the report is moved into the operation, as the success text still needs the kind
  // afterwards.
  const bool post = isPostItem(report);
  auto operation = [](ForumModerationModel& self, json::Json report,
                      std::string note) -> async::Task<bool> {
    // An item without a target type is sent as "COMMENT", but one without a target id fails before
    // the call.
    auto removing = self.deps_.removeContent(note, required(report, "targetId"),
                                             itemText(report, "targetType").value_or("COMMENT"));
    co_return co_await removing;
  }(*this, std::move(report), std::move(note));
  auto acting = act(std::move(operation), post ? "Post removed" : "Comment removed");
  co_await acting;
}

void ForumModerationModel::restrict(json::Json report, std::optional<std::chrono::seconds> duration,
                                    std::string note) {
  scope_.spawn(restrictTask(std::move(report), duration, std::move(note)));
}

async::Task<void> ForumModerationModel::restrictTask(json::Json report,
                                                     std::optional<std::chrono::seconds> duration,
                                                     std::string note) {
  // The order matters: the name is taken from the report before that is moved away, and the
  // success text copies the name before it is moved in turn. For "Sam" the notice reads "Sam
  // restricted".
  std::string who = authorOf(report);
  std::string success = who + " restricted";
  auto operation =
      deps_.restrictForReport(std::move(report), std::move(who), duration, std::move(note));
  auto acting = act(std::move(operation), std::move(success));
  co_await acting;
}

void ForumModerationModel::restore(json::Json item) {
  scope_.spawn(restoreTask(std::move(item)));
}

async::Task<void> ForumModerationModel::restoreTask(json::Json item) {
  // As in removeTask, the kind is kept for the notice before the item is moved.
  const bool post = isPostItem(item);
  auto operation = [](ForumModerationModel& self, json::Json item) -> async::Task<bool> {
    auto restoring = self.deps_.restoreContent(required(item, "targetId"),
                                               itemText(item, "targetType").value_or("COMMENT"));
    co_return co_await restoring;
  }(*this, std::move(item));
  auto acting = act(std::move(operation), post ? "Post restored" : "Comment restored");
  co_await acting;
}

void ForumModerationModel::lift(json::Json restriction, std::string liftedText) {
  scope_.spawn(liftTask(std::move(restriction), std::move(liftedText)));
}

// The caller supplies the success text, since the kind of restriction is not examined here.
async::Task<void> ForumModerationModel::liftTask(json::Json restriction, std::string liftedText) {
  auto operation = [](ForumModerationModel& self, json::Json restriction) -> async::Task<bool> {
    auto lifting = self.deps_.liftRestriction(required(restriction, "id"));
    co_return co_await lifting;
  }(*this, std::move(restriction));
  auto acting = act(std::move(operation), std::move(liftedText));
  co_await acting;
}

void ForumModerationModel::changeMemberName(bool confirmed, std::string current,
                                            std::string wanted) {
  scope_.spawn(changeMemberNameTask(confirmed, std::move(current), std::move(wanted)));
}

async::Task<void> ForumModerationModel::changeMemberNameTask(bool confirmed, std::string current,
                                                             std::string wanted) {
  // Trimming comes before the test for empty names, so a name of blanks counts as none. An
  // unconfirmed or blank request ends without a notice; " Ann " and "Bo" give "Ann is now Bo".
  current = std::string(text::trim(current));
  wanted = std::string(text::trim(wanted));
  if (!confirmed || current.empty() || wanted.empty())
    co_return;
  std::string success = current + " is now " + wanted;
  auto acting = act(deps_.setMemberName(current, wanted), std::move(success));
  co_await acting;
}

void ForumModerationModel::openPost(std::string postId) {
  scope_.spawn(openPostTask(std::move(postId)));
}

// Only reads, so it bypasses act: it neither waits for a busy action nor reloads the queue.
async::Task<void> ForumModerationModel::openPostTask(std::string postId) {
  std::optional<ForumPost> post;
  try {
    auto reading = deps_.getPost(std::move(postId));
    post = co_await reading;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Forum moderation post read failed: ") + e.what());
  }
  // A failed read and a post that no longer exists end alike here, with a notice that is not
  // marked as a failure.
  if (!post) {
    notice_.emit(ForumQueueNotice{kPostGone, false});
    co_return;
  }
  openPost_.emit(*post);
}

}  // namespace ov
