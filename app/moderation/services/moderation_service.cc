/*
 * Reads and writes moderation events over GraphQL and derives from them what a user may currently
 * do in a group. An administrator's decision is stored on the event itself: taking, dismissing and
 * revoking an action each send a changed copy through sendUpdate. The user's side reads those
 * decisions back, with fetchUserModerationHistory collecting the pages and statusFrom reducing
 * them to one state. The administrator check stands apart and caches its answer, guarded by a
 * generation number that clear() advances.
 */
#include "app/moderation/services/moderation_service.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/models/user_moderation_events_response.h"
#include "cloud/api/graphql_error_text.h"
#include "cloud/api/model_requests.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/bytes.h"
#include "platform/json/json_getters.h"
#include "platform/log/log.h"

namespace ov {

namespace {

using json::Json;

constexpr const char* kHistoryDocument =
    "query GetUserModerationEvents($limit: Int, $nextToken: String) { "
    "getUserModerationEvents(limit: $limit, nextToken: $nextToken) { items nextToken } }";

// The failure of an administrators' operation: refusals read alike, others keep their prefix.
std::runtime_error adminFailure(const std::vector<cloud::GraphQLResponseError>& errors,
                                const std::string& prefix) {
  // The search is case-sensitive and covers the joined text, so one refusal among several errors
  // replaces the whole message, prefix included.
  std::string joined = cloud::joinedErrorMessages(errors);
  if (joined.find("Unauthorized") != std::string::npos ||
      joined.find("denied") != std::string::npos)
    return std::runtime_error("Access denied: Admin privileges required");
  return std::runtime_error(prefix + joined);
}

// Returns a copy because the decoded model is destroyed when this function ends. A model of
// another type, or none, gives nullopt.
std::optional<ModerationEvent> eventOf(const cloud::GraphQLRequest& request,
                                       const cloud::GraphQLResponse& response) {
  std::unique_ptr<Model> model =
      cloud::decodeModel(ModerationEvent::classType(), request, response);
  if (const auto* event = dynamic_cast<const ModerationEvent*>(model.get()))
    return *event;
  return std::nullopt;
}

// The copy an update sends: the decision replaced, notes and action only when given.
ModerationEvent decided(const ModerationEvent& event, std::optional<std::string> reviewNotes,
                        std::string reviewedBy, ModerationEventReviewStatus reviewStatus,
                        std::optional<std::string> actionTaken) {
  return event.copyWith({.reviewStatus = reviewStatus,
                         .reviewedBy = std::move(reviewedBy),
                         .reviewNotes = std::move(reviewNotes),
                         .actionTaken = std::move(actionTaken)});
}

// Whether the ID token's "cognito:groups" claim holds "admins"; none for a token that is not
// three parts. Throws for a payload that does not decode.
std::optional<bool> tokenNamesAdmins(const std::string& idToken) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = idToken.find('.', start);
    // Without a further dot the count is npos, which takes the rest of the text. Empty parts count
    // too: "a.b." splits into three, "a.b" into two.
    parts.push_back(idToken.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos)
      break;
    start = dot + 1;
  }
  if (parts.size() != 3)
    return std::nullopt;
  Json claims = Json::parse(crypto::toText(crypto::base64UrlDecode(parts[1])));
  if (!claims.is_object())
    throw std::runtime_error("The token's claims are not an object");
  auto groups = claims.find("cognito:groups");
  // A missing claim is a definite "no", which checkAdmin may cache, unlike the nullopt of a
  // malformed token.
  if (groups == claims.end())
    return false;
  for (const Json& group : groups->get<std::vector<Json>>())
    if (json::asString(group, "cognito:groups") == "admins")
      return true;
  return false;
}

// What an action code means for the user. everyGroup makes a decision count in whichever group is
// asked about; defaultMessage stands in when the event carries no notes.
struct Rule {
  ModerationType type;
  std::chrono::seconds duration{};  // mutes only
  bool everyGroup = false;
  const char* defaultMessage;
};

// Keyed by the event's actionTaken code. Codes without an entry, such as "message_deleted" or
// "revoked_ban", have no effect in statusFrom; that is how a revocation lifts an action. A new
// enforcement action needs an entry here as well as in moderationActions.
const std::map<std::string, Rule>& rules() {
  static const std::map<std::string, Rule> table = {
      {"ban", {ModerationType::banned, {}, true, "Permanent ban"}},
      {"suspend", {ModerationType::suspended, {}, true, "Account suspended"}},
      {"mute_1h", {ModerationType::muted, std::chrono::seconds(3600), false, "Temporarily muted"}},
      {"mute_24h",
       {ModerationType::muted, std::chrono::seconds(86400), false, "Temporarily muted"}},
      {"mute_7d",
       {ModerationType::muted, std::chrono::seconds(604800), false, "Temporarily muted"}},
      {"warn", {ModerationType::warned, {}, false, "You have received a warning from moderators"}},
  };
  return table;
}

}  // namespace

ModerationService::ModerationService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

// Dropping the answer alone would not be enough: a check still waiting for its session could store
// the previous user's answer afterwards. The new generation number makes checkAdmin discard it.
void ModerationService::clear() {
  adminAnswer_.reset();
  ++generation_;
}

async::Task<bool> ModerationService::isCurrentUserAdmin() {
  // The monotonic clock keeps changes of the system time from stretching or shortening the 300
  // seconds. At 299 seconds the kept answer is reused; at exactly 300 the session is asked again.
  if (adminAnswer_ && deps_.clock->monotonicNow() - adminAnsweredAt_ < kAdminAnswerFreshFor)
    co_return *adminAnswer_;
  std::string failure;
  try {
    auto checking = checkAdmin();
    co_return co_await checking;
  } catch (const std::exception& e) {
    // Cancellation must go on to the caller and not be turned into the answer false.
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error checking admin status: " + failure);
  co_return false;
}

async::Task<bool> ModerationService::checkAdmin() {
  // Read before the first suspension, as clear() can run while the session is being fetched. If it
  // is 3 here and 4 afterwards, the answer is returned to this caller but not stored.
  const unsigned generation = generation_;
  auto fetching = deps_.refreshedSession();
  cloud::AuthSession session = co_await fetching;
  if (!session.isSignedIn)
    co_return false;
  std::optional<bool> admin = tokenNamesAdmins(session.idToken);
  // Like the signed-out case, this answer is not cached, so the next call checks again.
  if (!admin)
    co_return false;
  // An answer about a user who signed out meanwhile is not kept for the next one.
  if (generation == generation_) {
    adminAnswer_ = *admin;
    adminAnsweredAt_ = deps_.clock->monotonicNow();
  }
  co_return *admin;
}

Json ModerationService::filterJson(const EventFilter& filter) {
  Json conditions = Json::array();
  if (filter.reviewStatus)
    conditions.push_back({{"reviewStatus", {{"eq", enumName(*filter.reviewStatus)}}}});
  if (filter.category)
    conditions.push_back({{"category", {{"eq", enumName(*filter.category)}}}});
  if (filter.severity)
    conditions.push_back({{"severity", {{"eq", enumName(*filter.severity)}}}});
  if (filter.actionTaken)
    conditions.push_back({{"actionTaken", {{"eq", *filter.actionTaken}}}});
  // The shape depends on the number of conditions: none gives null, one is returned bare, as in
  // {"actionTaken": {"eq": "ban"}}, and two or more are wrapped as {"and": [...]}.
  if (conditions.empty())
    return nullptr;
  if (conditions.size() == 1)
    return conditions[0];
  return {{"and", conditions}};
}

// Despite the name, the review status is restricted only when the filter gives one.
async::Task<std::vector<ModerationEvent>> ModerationService::fetchPendingEvents(
    EventFilter filter) {
  const cloud::GraphQLRequest request = cloud::ModelRequests::list(
      ModerationEvent::schema(), {.filter = filterJson(filter), .limit = kEventPageSize});
  auto sending = deps_.send(request);
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors())
    throw adminFailure(response.errors, "Failed to fetch moderation events: ");
  std::vector<ModerationEvent> events;
  if (response.data.is_null())
    co_return events;
  cloud::ModelPage page = cloud::decodeModelPage(ModerationEvent::classType(), request, response);
  for (const auto& model : page.items)
    if (const auto* event = dynamic_cast<const ModerationEvent*>(model.get()))
      events.push_back(*event);
  // The request states no order, so sorting happens here and covers this page alone. Events with
  // equal times keep the order of the response.
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
    return a.createdAt().instant() > b.createdAt().instant();
  });
  co_return events;
}

// The shared end of updateModerationEvent and revokeAction, which differ in the prefix of their
// failure text. Null data without errors gives nullopt, so callers must not take a result for
// granted.
async::Task<std::optional<ModerationEvent>> ModerationService::sendUpdate(
    ModerationEvent changed, std::string failurePrefix) {
  const cloud::GraphQLRequest request = cloud::ModelRequests::update(changed);
  auto sending = deps_.send(request);
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors())
    throw adminFailure(response.errors, failurePrefix);
  if (response.data.is_null())
    co_return std::nullopt;
  co_return eventOf(request, response);
}

async::Task<std::optional<ModerationEvent>> ModerationService::updateModerationEvent(
    ModerationEvent event, std::optional<std::string> reviewNotes, std::string reviewedBy,
    ModerationEventReviewStatus reviewStatus, std::optional<std::string> actionTaken) {
  auto sending = sendUpdate(decided(event, std::move(reviewNotes), std::move(reviewedBy),
                                    reviewStatus, std::move(actionTaken)),
                            "Failed to update moderation event: ");
  co_return co_await sending;
}

// Records the decision on the event and does nothing else to the user; the effect comes when
// statusFrom reads the event back from the user's history.
async::Task<std::optional<ModerationEvent>> ModerationService::takeAction(
    std::string action, ModerationEvent event, std::optional<std::string> reviewNotes,
    std::string reviewedBy) {
  auto updating =
      updateModerationEvent(std::move(event), std::move(reviewNotes), std::move(reviewedBy),
                            ModerationEventReviewStatus::action_taken, std::move(action));
  co_return co_await updating;
}

// No action is passed, so a code already on the event stays there. The dismissed status is enough
// for statusFrom to ignore it.
async::Task<std::optional<ModerationEvent>> ModerationService::dismissEvent(
    ModerationEvent event, std::string reviewedBy) {
  auto updating =
      updateModerationEvent(std::move(event), "Dismissed by admin", std::move(reviewedBy),
                            ModerationEventReviewStatus::dismissed);
  co_return co_await updating;
}

// The event keeps the status action_taken and only its code changes, say from "ban" to
// "revoked_ban", for which rules() has no entry. The earlier decision stays readable in the code
// and in the notes.
async::Task<std::optional<ModerationEvent>> ModerationService::revokeAction(
    ModerationEvent event, std::optional<std::string> reason, std::string revokedBy) {
  const std::string oldAction = event.actionTaken().value_or("unknown");
  const std::string oldNotes = event.reviewNotes().value_or("");
  // Built before `revokedBy` is moved into the update below. Revoking "ban" with reason "Appeal"
  // and old notes "Spam" gives "ACTION REVOKED by <name>: ban - Reason: Appeal", then a blank line
  // and "Original notes: Spam".
  std::string notes = "ACTION REVOKED by " + revokedBy + ": " + oldAction;
  if (reason)
    notes += " - Reason: " + *reason;
  if (!oldNotes.empty())
    notes += "\n\nOriginal notes: " + oldNotes;
  auto sending =
      sendUpdate(decided(event, std::move(notes), std::move(revokedBy),
                         ModerationEventReviewStatus::action_taken, "revoked_" + oldAction),
                 "Failed to revoke action: ");
  co_return co_await sending;
}

// A report enters the review queue as pending with medium severity, whatever its category. Errors
// keep their own text here, without the administrator wording of adminFailure.
async::Task<std::optional<ModerationEvent>> ModerationService::createUserFlag(UserFlag flag) {
  const ModerationEvent event(ModerationEvent::Fields{
      .messageId = std::move(flag.messageId),
      .groupId = std::move(flag.groupId),
      .userId = std::move(flag.userId),
      .reportedBy = std::move(flag.reportedBy),
      .eventType = ModerationEventEventType::user_flag,
      .category = flag.category,
      .severity = ModerationEventSeverity::medium,
      .decryptedContent = std::move(flag.decryptedContent),
      .reviewStatus = ModerationEventReviewStatus::pending,
      .createdAt = AwsDateTime(
          std::chrono::time_point_cast<AwsDateTime::TimePoint::duration>(deps_.clock->now())),
  });
  const cloud::GraphQLRequest request = cloud::ModelRequests::create(event);
  auto sending = deps_.send(request);
  cloud::GraphQLResponse response = co_await sending;
  if (response.hasErrors())
    throw std::runtime_error("Failed to create moderation event: " +
                             cloud::joinedErrorMessages(response.errors));
  if (response.data.is_null())
    co_return std::nullopt;
  co_return eventOf(request, response);
}

async::Task<std::vector<ModerationHistoryEntry>> ModerationService::fetchUserModerationHistory() {
  std::vector<ModerationHistoryEntry> history;
  // Tokens already followed. A back end that answers A, B and then A again would otherwise repeat
  // the same pages up to the page limit.
  std::set<std::string> tokensSeen;
  Json nextToken = nullptr;
  // Bounds the reading at 40 pages of 50, so 2000 events when the back end honours the limit;
  // anything beyond that is left out without an error.
  for (int pageNumber = 0; pageNumber < kMaxHistoryPages; ++pageNumber) {
    cloud::GraphQLRequest request;
    request.document = kHistoryDocument;
    request.operationName = "GetUserModerationEvents";
    request.variables = {{"limit", kHistoryPageSize}, {"nextToken", nextToken}};
    auto sending = deps_.send(std::move(request));
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors())
      throw std::runtime_error("Failed to fetch moderation history: " +
                               cloud::joinedErrorMessages(response.errors));
    // Null data ends the reading but keeps the pages gathered so far, whereas an error above
    // discards them by throwing.
    if (response.data.is_null())
      break;
    Json data = json::decodeJsonText(response.data);
    const Json& page = data.at("getUserModerationEvents");
    UserModerationEventsResponse events = UserModerationEventsResponse::fromJson(page);
    // The decision times ride beside the items, in the same order.
    Json items = page.contains("items") ? json::decodeJsonText(page["items"]) : Json::array();
    for (std::size_t i = 0; i < events.items().size(); ++i) {
      // Taken from the raw item by index. When it is absent, statusFrom falls back to the event's
      // creation time.
      std::optional<std::string> updated = json::optString(items.at(i), "updatedAt");
      history.push_back({events.items()[i],
                         updated ? std::optional(AwsDateTime::parse(*updated)) : std::nullopt});
    }
    std::optional<std::string> token = json::optString(page, "nextToken");
    // Checked after the page's events were added, so the last page counts even when its token is
    // missing, empty or repeated.
    if (!token || token->empty() || !tokensSeen.insert(*token).second)
      break;
    nextToken = *token;
  }
  co_return history;
}

ModerationStatus ModerationService::statusFrom(const std::vector<ModerationHistoryEntry>& history,
                                               const std::string& groupId,
                                               ModerationStatus::Time now) {
  // Points into `history`, which outlives this function's use of it, so the events are not copied
  // for sorting.
  struct Decision {
    const ModerationEvent* event;
    AwsDateTime::TimePoint at;
  };
  std::vector<Decision> decisions;
  for (const auto& entry : history) {
    if (entry.event.reviewStatus() != ModerationEventReviewStatus::action_taken)
      continue;
    // The decision time matters, not the report time: a mute_1h decided today on a report from
    // last week runs from today.
    const AwsDateTime& at = entry.decidedAt ? *entry.decidedAt : entry.event.createdAt();
    decisions.push_back({&entry.event, at.instant()});
  }
  std::stable_sort(decisions.begin(), decisions.end(),
                   [](const Decision& a, const Decision& b) { return a.at > b.at; });
  // First pass: bans and suspensions from any group outrank everything tied to one group, even
  // when older. Between a ban and a suspension, the newer decision wins.
  for (const Decision& decision : decisions) {
    auto rule = rules().find(decision.event->actionTaken().value_or(""));
    if (rule == rules().end() || !rule->second.everyGroup)
      continue;
    return {rule->second.type, decision.event->reviewNotes().value_or(rule->second.defaultMessage),
            std::nullopt};
  }
  // Second pass: warnings and mutes of this group only, newest first; the first one still in force
  // is the result.
  for (const Decision& decision : decisions) {
    if (decision.event->groupId() != groupId)
      continue;
    auto rule = rules().find(decision.event->actionTaken().value_or(""));
    if (rule == rules().end() || rule->second.everyGroup)
      continue;
    const std::string message = decision.event->reviewNotes().value_or(rule->second.defaultMessage);
    if (rule->second.type == ModerationType::muted) {
      const auto expiry = std::chrono::time_point_cast<ModerationStatus::Time::duration>(
          decision.at + rule->second.duration);
      // The end itself is excluded. A mute_1h decided at 10:00 holds at 10:59 but not at 11:00,
      // when the search goes on to older decisions and may still find a warning.
      if (now < expiry)
        return {ModerationType::muted, message, expiry};
      continue;
    }
    return {rule->second.type, message, std::nullopt};
  }
  return ModerationStatus::none();
}

async::Task<ModerationStatus> ModerationService::getUserModerationStatus(std::string userId,
                                                                         std::string groupId) {
  (void)userId;
  try {
    auto reading = fetchUserModerationHistory();
    std::vector<ModerationHistoryEntry> history = co_await reading;
    // The clock is read after the history has arrived, so a mute that ran out during the request
    // no longer counts.
    co_return statusFrom(history, groupId, deps_.clock->now());
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error checking moderation status: ") + e.what());
  }
  co_return ModerationStatus::none();
}

}  // namespace ov
