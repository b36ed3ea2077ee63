#pragma once

#include <functional>
#include <string>

#include "app/profile/chat_user_profile_service.h"
#include "app/profile/notification_service.h"
#include "app/profile/profile_model.h"

namespace ov {

namespace http {
class Client;
}
namespace settings {
class InstallationSettings;
}

// What the profile, chat profile, notification and watch-link screens share: the one chat
// profile service and notification service of the process, and what a watch-link client needs.
struct ProfileContext {
  ChatUserProfileService& chatProfiles;
  NotificationService& notifications;
  const settings::InstallationSettings& settings;
  // The watch-link service's base address ("https://" host "/v1"), and the client it is reached
  // with.
  std::string watchLinkBase;
  http::Client& http;
  // The signed-in user's ID token; throws when there is none.
  std::function<async::Task<std::string>()> idToken;
  // The two-factor set-up started and not finished, kept across profile screens.
  PendingTotpSetup pendingTotp{};
};

}  // namespace ov
