#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/models/chat_user_profile.h"
#include "app/models/moderation_event_category.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/api/graphql_subscription.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/timer_source.h"

namespace ov {

// A live GraphQL subscription as the room reads it: events until nullopt (ended).
class RoomEventStream {
 public:
  virtual ~RoomEventStream() = default;
  virtual async::Task<std::optional<cloud::SubscriptionEvent>> next() = 0;
};

// The group key service as the room uses it (fetch once per visit, encrypt, decrypt, forget).
class MessageCipher {
 public:
  virtual ~MessageCipher() = default;
  virtual async::Task<void> fetchAndCacheDEK(std::string encryptedDEK, std::string groupId,
                                             std::string userId) = 0;
  virtual async::Task<std::string> encryptMessage(std::string groupId, std::string text) = 0;
  virtual async::Task<std::string> decryptMessage(std::string groupId, std::string payload) = 0;
  virtual void clearCache(const std::string& groupId) = 0;
};

// The user's moderation state in the group, as sending needs it.
struct RoomModerationStatus {
  enum class Kind { none, warned, muted, suspended, banned };
  Kind kind = Kind::none;
  std::optional<std::string> message;  // the moderator's note
  std::string displayMessage;          // what the user is told

  bool canSend() const { return kind == Kind::none || kind == Kind::warned; }
};

// Everything the room reaches outside itself; the composition root wires the real services,
// tests wire fakes.
struct ChatRoomDependencies {
  // GraphQL with the API's default authorisation.
  std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> send;
  std::function<std::unique_ptr<RoomEventStream>(cloud::GraphQLRequest)> subscribe;
  // The chat user id (the `email` attribute); none without one.
  std::function<async::Task<std::optional<std::string>>()> currentUserId;
  // The user-pool user id (the token's subject).
  std::function<async::Task<std::string>()> currentUserSub;
  MessageCipher* cipher = nullptr;

  std::function<async::Task<std::optional<ChatUserProfile>>(std::string)> getProfile;
  std::function<async::Task<std::optional<ChatUserProfile>>(std::string)> getProfileByUsername;
  std::function<async::Task<std::optional<ChatUserProfile>>(std::string)> getProfileByEmailPrefix;
  std::function<async::Task<int>(std::string)> getEmailPrefixMatchCount;

  std::function<async::Task<bool>(std::string)> isGroupMuted;
  std::function<async::Task<bool>(std::string)> muteGroup;
  std::function<async::Task<bool>(std::string)> unmuteGroup;

  // Never fails: an unknown state is `none`.
  std::function<async::Task<RoomModerationStatus>(std::string userId, std::string groupId)>
      moderationStatus;
  // Throws with the text shown after "Failed to submit report: ".
  std::function<async::Task<void>(ModerationEventCategory category, std::string content,
                                  std::string groupId, std::string messageId,
                                  std::string reportedBy, std::string userId)>
      createUserFlag;

  // Groups whose moderator-warning dialog was shown in this session, shared by all rooms.
  std::set<std::string>* shownWarnings = nullptr;

  async::Clock* clock = nullptr;
  async::TimerSource* timers = nullptr;
  std::string zoneId;  // local time zone of days and times; empty: the system's
};

}  // namespace ov
