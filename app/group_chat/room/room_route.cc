/*
 * Connects a chat room screen to the application's services. The route is a factory: each call
 * fills a set of callbacks and pointers for one group and moves them into a new screen, so the
 * room code reaches the network, profiles, moderation and encryption through these hooks. The
 * rooms opened from one route share a single state object with the cipher adapter and the scope
 * for work that outlasts a room. The services are captured by reference and must outlive the route
 * and its screens.
 */
#include "app/group_chat/room/room_route.h"

#include <memory>
#include <stdexcept>

#include "app/almanix/almanix_context.h"
#include "app/group_chat/group_chat_context.h"
#include "app/group_chat/room/cloud_room_stream.h"
#include "app/group_chat/room/group_chat_screen.h"
#include "app/group_chat/services/encryption_service.h"
#include "app/moderation/services/moderation_service.h"
#include "app/profile/profile_context.h"
#include "app/profile/profile_routes.h"
#include "app/profile/view_profile_screen.h"
#include "app/services/app_services.h"
#include "cloud/api/cloud_client.h"

namespace ov {

namespace {

// The process's key cache as the room's cipher.
class EncryptionCipher : public MessageCipher {
 public:
  // Keeps a reference and owns nothing, so the service must outlive the adapter.
  explicit EncryptionCipher(EncryptionService& service) : service_(service) {}

  async::Task<void> fetchAndCacheDEK(std::string encryptedDEK, std::string groupId,
                                     std::string userId) override {
    auto fetching =
        service_.fetchAndCacheDEK(std::move(encryptedDEK), std::move(groupId), std::move(userId));
    co_await fetching;
  }
  // Encryption and decryption run synchronously in the service; the coroutine form is there to fit
  // the cipher interface. The key must have been fetched through fetchAndCacheDEK first, or the
  // service throws.
  async::Task<std::string> encryptMessage(std::string groupId, std::string text) override {
    co_return service_.encryptMessage(groupId, text);
  }
  async::Task<std::string> decryptMessage(std::string groupId, std::string payload) override {
    co_return service_.decryptMessage(groupId, payload);
  }
  // The cache belongs to the service and not to one room, so clearing a group drops its key for
  // whoever else uses that service.
  void clearCache(const std::string& groupId) override { service_.clearCache(groupId); }

 private:
  EncryptionService& service_;
};

// Members are destroyed in reverse order, so the leftover tasks' scope goes before the cipher.
// Keep the cipher declared first, as a closing task may still hold a pointer to it.
struct RouteState {
  explicit RouteState(EncryptionService& encryption) : cipher(encryption) {}
  EncryptionCipher cipher;
  async::TaskScope leftovers{"ChatRoom closing"};
};

}  // namespace

std::function<Gtk::Widget*(const ChatGroup& group)> chatRoomRoute(AppServices& services) {
  // The state is created once per route, outside the returned function, so it is shared by the
  // rooms opened later and survives the closing of any one of them.
  auto state = std::make_shared<RouteState>(services.groupChat.encryption);
  return [&services, state](const ChatGroup& group) -> Gtk::Widget* {
    cloud::CloudClient& cloud = services.cloud;
    ChatUserProfileService& profiles = services.profile.chatProfiles;
    NotificationService& notifications = services.profile.notifications;
    GroupChatScreen::Services room;
    room.room.send = [&cloud](cloud::GraphQLRequest request) {
      return cloud.api().query(std::move(request));
    };
    room.room.subscribe =
        [&cloud](cloud::GraphQLRequest request) -> std::unique_ptr<RoomEventStream> {
      return std::make_unique<CloudRoomStream>(cloud.api().subscribe(std::move(request)));
    };
    room.room.currentUserId = [&profiles] { return profiles.getCurrentUserId(); };
    // Gives the sub claim of the ID token, which is a separate hook from currentUserId above; the
    // two values should not be swapped.
    room.room.currentUserSub = [&cloud]() -> async::Task<std::string> {
      auto claims = cloud.auth().idTokenClaims();
      co_return (co_await claims).sub;
    };
    // A raw pointer into the route state. The returned function and the detach closure both hold a
    // share of that state, which keeps the cipher alive.
    room.room.cipher = &state->cipher;
    room.room.getProfile = [&profiles](std::string id) {
      return profiles.getProfile(std::move(id));
    };
    room.room.getProfileByUsername = [&profiles](std::string name) {
      return profiles.getProfileByUsername(std::move(name));
    };
    room.room.getProfileByEmailPrefix = [&profiles](std::string prefix) {
      return profiles.getProfileByEmailPrefix(std::move(prefix));
    };
    room.room.getEmailPrefixMatchCount = [&profiles](std::string prefix) {
      return profiles.getEmailPrefixMatchCount(std::move(prefix));
    };
    room.room.isGroupMuted = [&notifications](std::string id) {
      return notifications.isGroupMuted(std::move(id));
    };
    room.room.muteGroup = [&notifications](std::string id) {
      return notifications.muteGroup(std::move(id));
    };
    room.room.unmuteGroup = [&notifications](std::string id) {
      return notifications.unmuteGroup(std::move(id));
    };
    ModerationService& moderation = services.groupChat.moderation;
    async::Clock& clock = services.clock;
    // The lambda is a coroutine, and its captures live in the closure rather than in the coroutine
    // frame. The clock is read after the await, so this callback object must stay alive until the
    // task ends. Reading it that late also makes the display text match the moment the answer
    // arrived.
    room.room.moderationStatus = [&moderation, &clock](
                                     std::string userId,
                                     std::string groupId) -> async::Task<RoomModerationStatus> {
      auto asking = moderation.getUserModerationStatus(std::move(userId), std::move(groupId));
      const ModerationStatus status = co_await asking;
      RoomModerationStatus out;
      // Both list the states in the same order, most lenient first.
      out.kind = static_cast<RoomModerationStatus::Kind>(status.type);
      out.message = status.message;
      out.displayMessage = status.displayMessage(clock.now());
      co_return out;
    };
    room.room.createUserFlag = [&moderation](ModerationEventCategory category, std::string content,
                                             std::string groupId, std::string messageId,
                                             std::string reportedBy,
                                             std::string userId) -> async::Task<void> {
      // The fields are filled by position, and five of them are strings, so a swapped pair would
      // still compile. Keep the order in step with the struct.
      auto flagging = moderation.createUserFlag({category, std::move(content), std::move(groupId),
                                                 std::move(messageId), std::move(reportedBy),
                                                 std::move(userId)});
      // A false result is turned into an exception, so the caller sees a refused report the same
      // way as a failed request.
      if (!co_await flagging)
        throw std::runtime_error("Exception: The report could not be saved");
    };
    // The set lives in the group chat services and not in the room, so a warning already shown for
    // a group is not shown again when its room is reopened.
    room.room.shownWarnings = &services.groupChat.shownWarningsForGroups;
    room.room.clock = &services.clock;
    room.room.timers = &services.timers;
    room.almanix = &services.almanix;
    room.avatar = [&services](const std::string& userId,
                              const std::optional<ChatUserProfile>& profile) -> Gtk::Widget* {
      return Gtk::make_managed<UserAvatar>(userId, 12, profile, services.profile.chatProfiles,
                                           services.profile.http);
    };
    room.profileScreen = [&services](const std::string& userId) {
      return makeViewProfileScreen(services, userId);
    };
    // Hands a task to the route's scope instead of the room's, so that closing the room does not
    // end it. The closure's copy of the state also keeps that scope alive while the screen holds
    // it.
    room.detach = [state](async::Task<void> task) { state->leftovers.spawn(std::move(task)); };
    return Gtk::make_managed<GroupChatScreen>(std::move(room), group);
  };
}

}  // namespace ov
