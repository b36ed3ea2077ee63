#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "app/profile/chat_user_profile_service.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"

namespace ov {

// The chat profile editor's state and commands, without widgets: loading the own profile (and
// the gender of the login's first genome when it has none), the user name check 500 ms after the
// last change, the picture chosen or removed, and saving.
class EditProfileModel {
 public:
  struct Dependencies {
    ChatUserProfileService* profiles = nullptr;  // required
    async::TimerSource* timers = nullptr;        // required
    // The `gender` of the first genome of the login's Account record; none when unknown.
    std::function<async::Task<std::optional<std::string>>(std::string email)> accountGender;
  };

  struct State {
    bool loading = true;
    bool saving = false;
    bool checkingUsername = false;
    bool usernameAvailable = true;
    std::optional<std::string> usernameError;
    std::optional<std::string> gender;
    std::optional<std::string> avatarUrl;
    std::optional<std::string> avatarS3Key;
    std::optional<PickedImage> selectedImage;
    std::optional<ChatUserProfile> profile;
    std::string username;
    std::string displayName;
    std::string bio;

    // The amber hint: a loaded profile without a user name and an empty field.
    bool suggestsUsername() const { return profile && !profile->username() && username.empty(); }
    bool canRemovePhoto() const { return avatarUrl || selectedImage; }
  };

  static constexpr std::chrono::milliseconds kCheckDelay{500};
  static constexpr int kMaxDisplayName = 50;
  static constexpr int kMaxBio = 500;

  explicit EditProfileModel(Dependencies dependencies);

  const State& state() const { return state_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const std::string&)>& signal_message() { return message_; }
  // The profile was saved: the screen closes with true.
  sigc::signal<void()>& signal_saved() { return saved_; }

  void start();
  void setUsername(std::string text);
  void setDisplayName(std::string text) { state_.displayName = std::move(text); }
  void setBio(std::string text) { state_.bio = std::move(text); }
  void choosePicture(PickedImage image);
  void removePhoto();
  void save();

 private:
  async::Task<void> load();
  async::Task<void> checkLater(std::string name, unsigned generation);
  async::Task<void> write();

  Dependencies deps_;
  State state_;
  unsigned checkGeneration_ = 0;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> message_;
  sigc::signal<void()> saved_;
  async::TaskScope checks_{"EditProfile check"};
  async::TaskScope scope_{"EditProfile"};
};

}  // namespace ov
