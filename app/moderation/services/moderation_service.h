#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/models/moderation_event.h"
#include "app/moderation/services/moderation_status.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/auth/auth_types.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"

namespace ov {

// One of the signed-in user's moderation events, with the time of the decision that it carries.
struct ModerationHistoryEntry {
  ModerationEvent event;
  // When the event was last changed (the administrator's decision); none when not given.
  std::optional<AwsDateTime> decidedAt;
};

// Chat moderation: the administrator check, the events administrators review with their
// decisions, users' reports of messages, and a user's moderation state in a group. The back end's
// rules protect the data; the administrator check only decides what the interface offers. The
// composition root owns the one instance and empties its answer when the user signs out.
//
// Failures are std::runtime_error whose text is the one shown to the user (after "Exception: ").
class ModerationService {
 public:
  struct Dependencies {
    // GraphQL with the API's default authorisation.
    std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> send;
    // The sign-in state after a forced token refresh.
    std::function<async::Task<cloud::AuthSession>()> refreshedSession;
    async::Clock* clock = nullptr;  // required
  };

  // The equality conditions of the event list; absent ones do not filter.
  struct EventFilter {
    std::optional<std::string> actionTaken;
    std::optional<ModerationEventCategory> category;
    std::optional<ModerationEventSeverity> severity;
    std::optional<ModerationEventReviewStatus> reviewStatus;
  };

  // A user's report of one message.
  struct UserFlag {
    ModerationEventCategory category;
    std::string decryptedContent;
    std::string groupId;
    std::string messageId;
    std::string reportedBy;
    std::string userId;
  };

  static constexpr std::chrono::seconds kAdminAnswerFreshFor{300};
  static constexpr int kEventPageSize = 25;
  static constexpr int kHistoryPageSize = 50;
  // Pages of the own history read at most; a back end that keeps answering tokens stops here.
  static constexpr int kMaxHistoryPages = 40;

  explicit ModerationService(Dependencies dependencies);
  ModerationService(const ModerationService&) = delete;
  ModerationService& operator=(const ModerationService&) = delete;

  // False on every failure; a successful answer is kept 300 seconds.
  async::Task<bool> isCurrentUserAdmin();
  // One page of at most 25 events matching the filter, newest first.
  async::Task<std::vector<ModerationEvent>> fetchPendingEvents(EventFilter filter);
  // The event as the API answered it, or none.
  async::Task<std::optional<ModerationEvent>> updateModerationEvent(
      ModerationEvent event, std::optional<std::string> reviewNotes, std::string reviewedBy,
      ModerationEventReviewStatus reviewStatus, std::optional<std::string> actionTaken = {});
  async::Task<std::optional<ModerationEvent>> takeAction(std::string action, ModerationEvent event,
                                                         std::optional<std::string> reviewNotes,
                                                         std::string reviewedBy);
  async::Task<std::optional<ModerationEvent>> dismissEvent(ModerationEvent event,
                                                           std::string reviewedBy);
  async::Task<std::optional<ModerationEvent>> revokeAction(ModerationEvent event,
                                                           std::optional<std::string> reason,
                                                           std::string revokedBy);
  async::Task<std::optional<ModerationEvent>> createUserFlag(UserFlag flag);
  // Every event about the signed-in user, all pages.
  async::Task<std::vector<ModerationHistoryEntry>> fetchUserModerationHistory();
  // The user's state in the group; never fails (a failure reads as none). The back end answers
  // the caller's own events, so `userId` is not sent.
  async::Task<ModerationStatus> getUserModerationStatus(std::string userId, std::string groupId);

  // The state that the decisions of `history` give in the group at `now`.
  static ModerationStatus statusFrom(const std::vector<ModerationHistoryEntry>& history,
                                     const std::string& groupId, ModerationStatus::Time now);
  // The list query's filter: one equality condition per given value, joined by "and".
  static json::Json filterJson(const EventFilter& filter);

  // Forgets the administrator answer (the user signed out).
  void clear();

 private:
  async::Task<std::optional<ModerationEvent>> sendUpdate(ModerationEvent changed,
                                                         std::string failurePrefix);
  async::Task<bool> checkAdmin();

  Dependencies deps_;
  std::optional<bool> adminAnswer_;
  async::Clock::MonotonicTime adminAnsweredAt_{};
  unsigned generation_ = 0;
};

}  // namespace ov
