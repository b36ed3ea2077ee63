#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/models/notification_preference.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"

namespace ov {

// The signed-in user's chat notification preferences and muted groups, kept by the back end as
// one NotificationPreference record per user. Nothing is cached: every read asks the back end.
// Reads give none and writes false on any failure. The composition root owns the one instance.
class NotificationService {
 public:
  // GraphQL with the API's default authorisation.
  using Send = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;

  explicit NotificationService(Send send);
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  // Keeps the user id; this desktop registers no push channel, so the answer is always false.
  async::Task<bool> registerForPushNotifications(std::string userId);
  // Forgets the user id (sign-out).
  void unregisterDevice();
  const std::optional<std::string>& currentUserId() const { return currentUserId_; }

  async::Task<std::optional<NotificationPreference>> getPreferences();
  // Updates the record, or creates it when it cannot be updated (none stored yet).
  async::Task<bool> updatePreferences(NotificationPreference preference);
  async::Task<bool> isGroupMuted(std::string groupId);
  async::Task<bool> muteGroup(std::string groupId);
  async::Task<bool> unmuteGroup(std::string groupId);

 private:
  async::Task<bool> write(const char* document, const NotificationPreference& preference);

  Send send_;
  std::optional<std::string> currentUserId_;
};

}  // namespace ov
