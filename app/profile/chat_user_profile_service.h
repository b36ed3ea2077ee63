#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/models/chat_user_profile.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/auth/auth_types.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// A picture the user chose for the avatar: its file name (not the whole path) and its bytes.
struct PickedImage {
  std::string fileName;
  std::string bytes;
};

// The public identity of users in chats and forums: reads and writes of ChatUserProfile records,
// avatar uploads and their signed addresses, user name checks. Profiles are kept 5 minutes and
// avatar addresses 55 minutes; concurrent look-ups each send their own request. The composition
// root owns the one instance and empties it when the user signs out.
class ChatUserProfileService {
 public:
  struct Dependencies {
    // GraphQL with the API's default authorisation.
    std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> send;
    std::function<async::Task<cloud::UserAttributes>()> userAttributes;
    // The user-pool user id (the token's subject) of the signed-in user.
    std::function<async::Task<std::string>()> userSub;
    // Stores the bytes under the key made from the caller's identity id; answers the stored path.
    std::function<async::Task<std::string>(std::function<std::string(const std::string&)> keyOf,
                                           std::string bytes,
                                           std::map<std::string, std::string> metadata)>
        upload;
    // A signed download address of a plain key, valid at least an hour.
    std::function<async::Task<std::string>(std::string key)> signUrl;
    async::Clock* clock = nullptr;  // required
  };

  static constexpr std::chrono::minutes kProfileFreshFor{5};
  static constexpr std::chrono::minutes kAvatarUrlFreshFor{55};
  static constexpr std::size_t kMaxAvatarBytes = 2'097'152;

  explicit ChatUserProfileService(Dependencies dependencies);
  ChatUserProfileService(const ChatUserProfileService&) = delete;
  ChatUserProfileService& operator=(const ChatUserProfileService&) = delete;

  // The signed-in user's chat user id (the `email` attribute), none when there is none.
  async::Task<std::optional<std::string>> getCurrentUserId();
  async::Task<std::optional<ChatUserProfile>> getProfile(std::string userId);
  async::Task<std::optional<ChatUserProfile>> getProfileByUsername(std::string username);
  async::Task<std::optional<ChatUserProfile>> getProfileByEmailPrefix(std::string prefix);
  async::Task<int> getEmailPrefixMatchCount(std::string prefix);
  async::Task<std::optional<ChatUserProfile>> createMinimalProfile(std::string userId);
  async::Task<std::optional<ChatUserProfile>> setAgeDeclaration();
  async::Task<bool> hasAgeDeclaration();

  // Absent fields are sent as null (username: also when empty); absent avatar keys are not sent.
  struct ProfileChanges {
    std::optional<std::string> avatarS3Key;
    std::optional<std::string> bio;
    std::optional<std::string> displayName;
    std::optional<std::string> gender;
    std::optional<std::string> username;
  };
  // Throws with the text shown to the user.
  async::Task<ChatUserProfile> createOrUpdateProfile(ProfileChanges changes);

  // The message that says what is wrong with a proposed user name, none when it is valid.
  static std::optional<std::string> validateUsername(std::string_view username);
  static bool isReserved(std::string_view username);
  // True when nobody has the name (and it is not reserved); a failed look-up counts as available.
  async::Task<bool> isUsernameAvailable(std::string username);

  // The stored path of the uploaded picture; throws with the text shown to the user.
  async::Task<std::string> uploadAvatar(PickedImage image);
  // The extension of a picture's key, from its file name; none for a kind we do not store.
  static std::optional<std::string> avatarExtension(std::string_view fileName);
  static std::string avatarContentType(std::string_view extension);

  async::Task<std::optional<std::string>> getAvatarUrlAsync(std::optional<std::string> key);
  // At once: a fresh address, else the one kept (expired or none) while a new one is fetched.
  std::optional<std::string> getAvatarUrl(const std::optional<std::string>& key);
  // A fresh address already at hand, else none; fetches nothing.
  std::optional<std::string> freshAvatarUrl(const std::string& key) const;

  // Forgets every profile and address (the user signed out).
  void clear();

 private:
  struct Kept {
    ChatUserProfile profile;
    async::Clock::MonotonicTime at;
  };
  struct KeptUrl {
    std::string url;
    async::Clock::MonotonicTime at;
  };

  async::Task<std::optional<ChatUserProfile>> getOwnProfile(std::string userId);
  async::Task<std::optional<ChatUserProfile>> getPublicProfile(std::string userId);
  // The first profile a public look-up finds, cached under its own id.
  async::Task<std::optional<ChatUserProfile>> findPublicProfile(std::string mode,
                                                                std::string argument,
                                                                std::string value, bool checkErrors,
                                                                std::string failureLog);
  async::Task<cloud::GraphQLResponse> publicProfiles(std::string mode, std::string argument,
                                                     std::string value);
  async::Task<std::string> userSub();
  async::Task<void> refreshAvatarUrl(std::string key);
  void updateCache(const std::string& userId, const ChatUserProfile& profile);
  // The profile a create or update answered with, cached unless the user signed out meanwhile.
  ChatUserProfile keepSaved(const cloud::GraphQLResponse& response, const char* field,
                            const std::string& userId, unsigned generation);

  Dependencies deps_;
  std::map<std::string, Kept> profiles_;
  std::map<std::string, KeptUrl> avatarUrls_;
  unsigned generation_ = 0;
  async::TaskScope scope_{"ChatUserProfileService"};
};

}  // namespace ov
