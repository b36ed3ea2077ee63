/*
 * Sends the queries and mutations of forum moderation and reduces their answers to lists, names or
 * a plain success flag. Requests go through run(), which returns the data object or none, logs a
 * failure and keeps its message in lastError_; that field is shared by all requests, and each
 * clears it on starting. A failed read therefore looks like an empty result, and a failed change
 * returns false. Restricting a member and closing a report first ask for the signed-in user's
 * e-mail address, and an exception from that step reaches the caller.
 */
#include "app/forums/services/forum_moderation_service.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/forums/services/forum_answers.h"
#include "cloud/api/graphql_error_text.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/when_all.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"
#include "platform/text/iso_date_time.h"
#include "platform/text/trim.h"

namespace ov {

using json::Json;

namespace {

// The server is asked for the newest first here, so fetchReports() keeps the order it gets.
constexpr const char* kReports =
    "query ForumReports($status: String!) { forumReportsByStatus(reviewStatus: $status, "
    "sortDirection: DESC, limit: 200) { items { id targetType targetId postId targetAuthorId "
    "targetOwner reporterSub reportedBy category reason contentSnapshot reviewStatus reviewedBy "
    "reviewNotes actionTaken createdAt } } }";
// This query and the next have no sort argument, which is why their items are sorted after
// reading.
constexpr const char* kRemoved =
    "query ForumRemoved { listForumHiddenContents(limit: 200) { items { id targetType targetId "
    "postId authorId targetOwner title content hiddenBy hiddenBySub reason createdAt } } }";
constexpr const char* kRestrictions =
    "query ForumRestrictions { listForumRestrictions(limit: 200) { items { id authorId type "
    "until reason createdBy createdAt } } }";
constexpr const char* kMemberName =
    "query ForumMemberName($id: ID!) { getForumMember(id: $id) { id displayName } }";
// One mutation both hides and restores; $action tells which.
constexpr const char* kModerate =
    "mutation ModerateForumContent($action: String!, $targetType: String!, $targetId: ID!, "
    "$reason: String) { moderateForumContent(action: $action, targetType: $targetType, "
    "targetId: $targetId, reason: $reason) { success } }";
constexpr const char* kCreateRestriction =
    "mutation CreateForumRestriction($input: CreateForumRestrictionInput!) { "
    "createForumRestriction(input: $input) { id } }";
constexpr const char* kUpdateRestriction =
    "mutation UpdateForumRestriction($input: UpdateForumRestrictionInput!) { "
    "updateForumRestriction(input: $input) { id } }";
constexpr const char* kDeleteRestriction =
    "mutation DeleteForumRestriction($input: DeleteForumRestrictionInput!) { "
    "deleteForumRestriction(input: $input) { id } }";
constexpr const char* kCloseReport =
    "mutation CloseForumReport($input: UpdateForumReportInput!) { updateForumReport(input: "
    "$input) { id reviewStatus } }";
constexpr const char* kSetMemberName =
    "mutation SetForumMemberName($currentName: String!, $displayName: String!) { "
    "setForumMemberName(currentName: $currentName, displayName: $displayName) { success } }";

// The text trimmed, or none when nothing is left.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& text) {
  if (!text)
    return std::nullopt;
  // The view points into text, so what is kept is copied before returning. "  spam " gives "spam",
  // and "   " gives none.
  std::string_view kept = text::trim(*text);
  if (kept.empty())
    return std::nullopt;
  return std::string(kept);
}

// A missing time becomes an empty string, which is smaller than any other and so ends up last in
// the descending sort.
std::string createdAtOf(const Json& item) {
  const Json& at = fieldOf(item, "createdAt");
  return at.is_string() ? at.get<std::string>() : std::string();
}

}  // namespace

ForumModerationService::ForumModerationService(Dependencies dependencies)
    : deps_(std::move(dependencies)) {}

// The arguments are taken by value because the coroutine's frame must still own them after it
// suspends.
async::Task<std::optional<Json>> ForumModerationService::run(std::string operationName,
                                                             std::string document, Json variables) {
  lastError_.reset();
  std::string failure;
  try {
    cloud::GraphQLRequest request;
    request.document = std::move(document);
    request.operationName = std::move(operationName);
    request.variables = std::move(variables);
    auto sending = deps_.send(std::move(request));
    cloud::GraphQLResponse response = co_await sending;
    std::optional<Json> data = answeredData(response);
    // Success needs data that decodes to an object; anything else falls through to the error
    // handling below.
    if (data && data->is_object())
      co_return data;
    // Reached with errors, without data, or with data that is not an object. Only the first
    // error's message is kept for the caller, while the log line is made from the whole list.
    lastError_ = response.hasErrors() ? response.errors.front().message : "Request failed";
    failure = cloud::errorListText(response.errors);
  } catch (const std::exception& e) {
    // Cancellation has to pass through before anything is recorded; otherwise a cancelled task
    // would be reported as a failed request and its caller would carry on.
    async::rethrowIfCancelled();
    // The exception's own text goes to the log alone; lastError_ gets a fixed one.
    lastError_ = "Request failed";
    failure = e.what();
  }
  log::debugOnly("Forum moderation error: " + failure);
  co_return std::nullopt;
}

async::Task<std::vector<Json>> ForumModerationService::fetchReports() {
  auto running = run("ForumReports", kReports, {{"status", "pending"}});
  std::optional<Json> data = co_await running;
  std::vector<Json> reports;
  if (data)
    for (const Json& item : itemsOf(*data, "forumReportsByStatus"))
      reports.push_back(item);
  co_return reports;
}

// The sort is stable, so items with equal times keep the order in which the server sent them.
async::Task<std::vector<Json>> ForumModerationService::newestFirst(std::string operationName,
                                                                   std::string document,
                                                                   std::string field) {
  auto running = run(std::move(operationName), std::move(document), Json::object());
  std::optional<Json> data = co_await running;
  std::vector<Json> items;
  if (data)
    for (const Json& item : itemsOf(*data, field))
      items.push_back(item);
  // ISO 8601 texts in UTC sort as the times do; items without a time go last.
  std::stable_sort(items.begin(), items.end(),
                   [](const Json& a, const Json& b) { return createdAtOf(a) > createdAtOf(b); });
  co_return items;
}

async::Task<std::vector<Json>> ForumModerationService::fetchRemoved() {
  auto reading = newestFirst("ForumRemoved", kRemoved, "listForumHiddenContents");
  co_return co_await reading;
}

async::Task<std::vector<Json>> ForumModerationService::fetchRestrictions() {
  auto reading = newestFirst("ForumRestrictions", kRestrictions, "listForumRestrictions");
  co_return co_await reading;
}

async::Task<std::optional<std::string>> ForumModerationService::memberName(std::string id) {
  auto running = run("ForumMemberName", kMemberName, {{"id", id}});
  std::optional<Json> data = co_await running;
  if (!data)
    co_return std::nullopt;
  // A null member gives a null name through fieldOf(), so an unknown id, a failed read and an
  // empty name all end as none.
  const Json& name = fieldOf(fieldOf(*data, "getForumMember"), "displayName");
  if (!name.is_string() || name.get_ref<const std::string&>().empty())
    co_return std::nullopt;
  co_return name.get<std::string>();
}

// Looks up each distinct id once, several at a time. Values that are not strings and empty strings
// are skipped, and an id whose name was not found is absent from the result.
async::Task<std::map<std::string, std::string>> ForumModerationService::memberNames(
    std::vector<Json> ids) {
  std::vector<std::string> distinct;
  std::set<std::string> seen;
  for (const Json& id : ids)
    if (id.is_string() && !id.get_ref<const std::string&>().empty() &&
        seen.insert(id.get<std::string>()).second)
      distinct.push_back(id.get<std::string>());
  // Slot i belongs to distinct[i]. The vector gets its full size now and must not be resized while
  // the workers hold a reference to it.
  std::vector<std::optional<std::string>> names(distinct.size());
  auto next = std::make_shared<std::size_t>(0);
  // The worker gets what it needs as parameters, not captures: parameters are kept in the
  // coroutine's frame, while captures would live in the lambda object.
  auto worker = [](ForumModerationService& self, const std::vector<std::string>& all,
                   std::vector<std::optional<std::string>>& found,
                   std::shared_ptr<std::size_t> taken) -> async::Task<void> {
    while (*taken < all.size()) {
      // The index is taken and advanced before the next suspension, so workers taking turns on one
      // thread never get the same id. If two workers share three ids, they take 0 and 1, and
      // whichever finishes first takes 2.
      const std::size_t index = (*taken)++;
      auto looking = self.memberName(all[index]);
      found[index] = co_await looking;
    }
  };
  std::vector<async::Task<void>> workers;
  // No more workers start than there are ids; without ids none start and the result is empty.
  for (std::size_t i = 0; i < std::min(kMaxLookupsInFlight, distinct.size()); ++i)
    workers.push_back(worker(*this, distinct, names, next));
  auto all = async::whenAll(std::move(workers));
  // The workers refer to distinct and names in this frame, so they must all end before it goes on.
  co_await all;
  std::map<std::string, std::string> result;
  for (std::size_t i = 0; i < distinct.size(); ++i)
    if (names[i])
      result.emplace(distinct[i], *names[i]);
  co_return result;
}

async::Task<bool> ForumModerationService::moderate(std::string action, std::string targetType,
                                                   std::string targetId,
                                                   std::optional<std::string> reason) {
  Json variables = {{"action", action}, {"targetType", targetType}, {"targetId", targetId}};
  // A blank reason is left out of the variables, which the nullable $reason allows.
  if (std::optional<std::string> kept = trimmedOrNone(reason))
    variables["reason"] = *kept;
  auto running = run("ModerateForumContent", kModerate, std::move(variables));
  co_return (co_await running).has_value();
}

async::Task<bool> ForumModerationService::removeContent(std::optional<std::string> reason,
                                                        std::string targetId,
                                                        std::string targetType) {
  // The order of the arguments differs between the two methods, and as the type and the id are
  // both strings, the compiler would not notice a swap.
  auto moderating = moderate("hide", std::move(targetType), std::move(targetId), std::move(reason));
  co_return co_await moderating;
}

async::Task<bool> ForumModerationService::restoreContent(std::string targetId,
                                                         std::string targetType) {
  auto moderating = moderate("restore", std::move(targetType), std::move(targetId), std::nullopt);
  co_return co_await moderating;
}

// Does not go through run(), so a failure here is thrown and leaves lastError_ as it was. The
// address is put in lower case, so differences in case do not make one moderator look like two.
async::Task<std::string> ForumModerationService::moderatorEmail() {
  auto fetching = deps_.userAttributes();
  cloud::UserAttributes attributes = co_await fetching;
  for (const auto& [key, value] : attributes)
    if (key == "email")
      co_return text::lowerCase(value, "");
  throw std::runtime_error("The signed-in user has no e-mail address");
}

// No duration means a ban. The cast drops partial hours: 24 hours give "mute_24h", and 90 minutes
// give "mute_1h".
std::string ForumModerationService::actionTakenFor(std::optional<std::chrono::seconds> duration) {
  if (!duration)
    return "ban";
  return "mute_" +
         std::to_string(std::chrono::duration_cast<std::chrono::hours>(*duration).count()) + "h";
}

async::Task<bool> ForumModerationService::restrict(std::string shownName,
                                                   std::optional<std::chrono::seconds> duration,
                                                   std::string memberId,
                                                   std::optional<std::string> reason) {
  // Stays null for a ban, which has no end.
  Json until = nullptr;
  if (duration) {
    // The end is fixed before the e-mail address is awaited, so that wait does not lengthen the
    // mute.
    const auto end =
        std::chrono::time_point_cast<std::chrono::microseconds>(deps_.clock->now() + *duration);
    until = text::formatIsoDateTime({text::Instant(end.time_since_epoch()), true});
  }
  std::optional<std::string> note = trimmedOrNone(reason);
  auto asking = moderatorEmail();
  std::string createdBy = co_await asking;
  // The member's id serves as the restriction's id, so a member has one restriction at most, and
  // liftRestriction() needs no other key. An absent end or reason is sent as null, not left out,
  // so the update below carries a value for it too.
  Json input = {{"id", memberId},
                {"authorId", shownName},
                {"type", duration ? "mute" : "ban"},
                {"until", until},
                {"reason", note ? Json(*note) : Json()},
                {"createdBy", createdBy}};
  auto creating = run("CreateForumRestriction", kCreateRestriction, {{"input", input}});
  // Any failure to create leads to the update, not just an existing restriction; the outcome and
  // lastError_ are then those of the update.
  if (co_await creating)
    co_return true;
  // The member may be restricted already: the same input overwrites that restriction.
  auto updating = run("UpdateForumRestriction", kUpdateRestriction, {{"input", input}});
  co_return (co_await updating).has_value();
}

async::Task<bool> ForumModerationService::liftRestriction(std::string memberId) {
  auto running = run("DeleteForumRestriction", kDeleteRestriction, {{"input", {{"id", memberId}}}});
  co_return (co_await running).has_value();
}

async::Task<bool> ForumModerationService::closeReport(std::string reportId,
                                                      std::optional<std::string> notes,
                                                      std::string reviewStatus,
                                                      std::optional<std::string> actionTaken) {
  auto asking = moderatorEmail();
  std::string reviewedBy = co_await asking;
  Json input = {{"id", reportId}, {"reviewStatus", reviewStatus}, {"reviewedBy", reviewedBy}};
  // The action and the notes are sent only when there is something to record.
  if (actionTaken)
    input["actionTaken"] = *actionTaken;
  if (std::optional<std::string> kept = trimmedOrNone(notes))
    input["reviewNotes"] = *kept;
  auto running = run("CloseForumReport", kCloseReport, {{"input", input}});
  co_return (co_await running).has_value();
}

// Restricts first and closes the report only after that succeeded, so a failed restriction leaves
// the report as it was. False can also mean that only the closing failed; the restriction then
// stands, and a repeated call overwrites it.
async::Task<bool> ForumModerationService::restrictForReport(
    Json report, std::string shownName, std::optional<std::chrono::seconds> duration,
    std::optional<std::string> note) {
  const Json& owner = fieldOf(report, "targetOwner");
  const Json& id = fieldOf(report, "id");
  const std::string reportId = id.is_string() ? id.get<std::string>() : std::string();
  const std::string memberId = owner.is_string() ? owner.get<std::string>() : std::string();
  auto restricting = restrict(std::move(shownName), duration, memberId, note);
  if (!co_await restricting)
    co_return false;
  // Uses the same duration as the restriction, so the action recorded in the report matches what
  // was done.
  auto closing = closeReport(reportId, note, "action_taken", actionTakenFor(duration));
  co_return co_await closing;
}

// The member is addressed by the current name, not by an id; both names are trimmed before they
// are sent.
async::Task<bool> ForumModerationService::setMemberName(std::string currentName,
                                                        std::string newName) {
  auto running = run("SetForumMemberName", kSetMemberName,
                     {{"currentName", std::string(text::trim(currentName))},
                      {"displayName", std::string(text::trim(newName))}});
  co_return (co_await running).has_value();
}

}  // namespace ov
