/*
 * Builds the group chat screens by filling their models' dependencies with small functions over
 * the application's services. The policy screen receives a factory that calls makeChatScreen, so
 * the groups screen is created only when that factory runs. The functions hold references and
 * pointers into the services and own none of them, so the services must outlive both screens and
 * their running tasks.
 */
#include "app/group_chat/group_chat_routes.h"

#include <memory>

#include "app/group_chat/group_chat_context.h"
#include "app/group_chat/groups/chat_screen.h"
#include "app/group_chat/policy/chat_policy_screen.h"
#include "app/profile/profile_context.h"
#include "app/services/app_services.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "cloud/auth/user_attributes.h"
#include "platform/async/timer_source.h"
#include "platform/prefs/async_preferences.h"

namespace ov {

namespace {

// Gives nullopt when the user has no email attribute; a failed fetch leaves as an exception.
async::Task<std::optional<std::string>> emailOf(cloud::CloudClient& cloud) {
  auto reading = cloud.auth().fetchUserAttributes();
  const cloud::UserAttributes attributes = co_await reading;
  co_return cloud::attributeValue(attributes, "email");
}

// Every ChatGroup created from now on, until the task is cancelled.
async::Task<void> followNewGroups(cloud::CloudClient& cloud,
                                  std::function<void(ChatGroup)> onGroup) {
  const cloud::GraphQLRequest request = cloud::ModelRequests::onCreate(ChatGroup::schema());
  // Owned by the coroutine, so the subscription object lives exactly as long as this task's frame.
  std::unique_ptr<cloud::GraphQLSubscription> subscription = cloud.api().subscribe(request);
  for (;;) {
    auto receiving = subscription->next();
    // Awaited outside the try below, so a failure of the stream itself ends the task, while a bad
    // event does not.
    std::optional<cloud::SubscriptionEvent> event = co_await receiving;
    // An empty event marks the end of the stream.
    if (!event)
      co_return;
    if (event->kind != cloud::SubscriptionEvent::Kind::data || event->data.is_null())
      continue;
    // A group that cannot be decoded, or a callback that throws, costs only that event; the loop
    // goes on with the next one.
    try {
      std::unique_ptr<Model> model =
          cloud::decodeModel(ChatGroup::classType(), request, event->data);
      if (const auto* group = dynamic_cast<const ChatGroup*>(model.get()))
        onGroup(*group);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

Gtk::Widget* makeChatScreen(AppServices& services) {
  cloud::CloudClient& cloud = services.cloud;
  GroupChatContext& chat = services.groupChat;
  ChatUserProfileService& profiles = services.profile.chatProfiles;
  NotificationService& notifications = services.profile.notifications;
  ChatGroupsModel::Dependencies deps;
  deps.backend = &chat.groupsBackend;
  deps.encryption = &chat.encryption;
  deps.timers = &services.timers;
  deps.userEmail = [&cloud] { return emailOf(cloud); };
  // A lambda coroutine reads its captures from the lambda object, not from its own frame, so the
  // stored function must stay alive until its task has finished.
  deps.userSub = [&cloud]() -> async::Task<std::string> {
    auto claims = cloud.auth().idTokenClaims();
    co_return (co_await claims).sub;
  };
  // Three cases: a profile with an email prefix is left alone, one without is saved again with its
  // own values, and a missing one is created.
  deps.ensureMinimalProfile = [&profiles](std::string userId) -> async::Task<void> {
    // Passes a copy of userId, because the creation below needs it again.
    auto reading = profiles.getProfile(userId);
    std::optional<ChatUserProfile> profile = co_await reading;
    if (profile) {
      if (!profile->emailPrefix() || profile->emailPrefix()->empty()) {
        // The values are matched by position, so their order has to follow the fields of the
        // parameter's type.
        auto saving = profiles.createOrUpdateProfile({profile->avatarS3Key(), profile->bio(),
                                                      profile->displayName(), profile->gender(),
                                                      profile->username()});
        co_await saving;
      }
      co_return;
    }
    auto creating = profiles.createMinimalProfile(userId);
    co_await creating;
  };
  deps.isGroupMuted = [&notifications](std::string groupId) {
    return notifications.isGroupMuted(std::move(groupId));
  };
  deps.followNewGroups = [&cloud](std::function<void(ChatGroup)> onGroup) {
    return followNewGroups(cloud, std::move(onGroup));
  };
  // roomScreen is looked up when a group is opened, not now, so it may be set after this screen is
  // built. While it is empty the result is null.
  return Gtk::make_managed<ChatScreen>(std::move(deps), [&chat](const ChatGroup& group) {
    return chat.roomScreen ? chat.roomScreen(group) : nullptr;
  });
}

Gtk::Widget* makeChatPolicyScreen(AppServices& services, bool askAge) {
  ChatUserProfileService& profiles = services.profile.chatProfiles;
  prefs::AsyncPreferences& preferences = services.asyncPreferences;
  ChatPolicyModel::Dependencies deps;
  // A preference that was never stored counts as not accepted. The key must stay the same as in
  // storeAccepted.
  deps.readAccepted = [&preferences]() -> async::Task<bool> {
    auto reading = preferences.getBool("chatPolicyAccepted");
    co_return (co_await reading).value_or(false);
  };
  deps.storeAccepted = [&preferences]() -> async::Task<void> {
    auto storing = preferences.set("chatPolicyAccepted", true);
    co_await storing;
  };
  // Only the presence of a result matters; its content is dropped.
  deps.setAgeDeclaration = [&profiles]() -> async::Task<bool> {
    auto declaring = profiles.setAgeDeclaration();
    co_return (co_await declaring).has_value();
  };
  deps.currentUserId = [&profiles] { return profiles.getCurrentUserId(); };
  deps.hasProfile = [&profiles](std::string userId) -> async::Task<bool> {
    auto reading = profiles.getProfile(std::move(userId));
    co_return (co_await reading).has_value();
  };
  deps.createMinimalProfile = [&profiles](std::string userId) -> async::Task<void> {
    auto creating = profiles.createMinimalProfile(std::move(userId));
    co_await creating;
  };
  // Points at the flag in the shared context, so what one policy screen records is seen by the
  // next.
  deps.minimalProfileEnsured = &services.groupChat.minimalProfileEnsured;
  return Gtk::make_managed<ChatPolicyScreen>(askAge, std::move(deps),
                                             [&services] { return makeChatScreen(services); });
}

}  // namespace ov
