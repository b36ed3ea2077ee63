/*
 * Holds the editor's state and carries it between the signed-in user's profile record and the view
 * that listens. load() fills state_ once, the setters change it, and save() checks it before
 * write() hands it to the profile service. User name look-ups run in checks_, apart from loading
 * and saving in scope_, so that a newer keystroke can cancel them alone. The loading and saving
 * flags act as gates: save() does nothing while either is set.
 */
#include "app/profile/edit_profile_model.h"

#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

const log::Logger kLog("EditProfile");

}  // namespace

EditProfileModel::EditProfileModel(Dependencies dependencies) : deps_(std::move(dependencies)) {}

void EditProfileModel::start() {
  scope_.spawn(load());
}

async::Task<void> EditProfileModel::load() {
  ChatUserProfileService& profiles = *deps_.profiles;
  try {
    auto asking = profiles.getCurrentUserId();
    const std::optional<std::string> userId = co_await asking;
    if (userId) {
      auto reading = profiles.getProfile(*userId);
      std::optional<ChatUserProfile> profile = co_await reading;
      if (profile) {
        state_.profile = profile;
        state_.username = profile->username().value_or("");
        state_.displayName = profile->displayName().value_or("");
        state_.bio = profile->bio().value_or("");
        state_.gender = profile->gender();
        state_.avatarS3Key = profile->avatarS3Key();
        changed_.emit();
        auto signing = profiles.getAvatarUrlAsync(state_.avatarS3Key);
        state_.avatarUrl = co_await signing;
      }
      // Runs also when no profile exists. Its own try keeps a failed gender look-up from the outer
      // handler, which would tell the user that the profile failed to load.
      if (!state_.gender && deps_.accountGender) {
        try {
          auto gender = deps_.accountGender(*userId);
          state_.gender = co_await gender;
        } catch (const std::exception& error) {
          async::rethrowIfCancelled();
          kLog.debug(std::string("Error loading gender: ") + error.what());
        }
      }
    }
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Error loading profile data: ") + error.what());
    message_.emit(std::string("Error loading profile: ") + error.what());
  }
  // Reached after success, failure or a missing user id alike, so the editor opens with empty
  // fields rather than staying on its loading page.
  state_.loading = false;
  changed_.emit();
}

void EditProfileModel::setUsername(std::string text) {
  state_.username = std::move(text);
  // Outdates a look-up already under way, in case its answer still arrives after the cancel.
  ++checkGeneration_;
  checks_.cancelAll();
  const auto problem = state_.username.empty()
                           ? std::nullopt
                           : ChatUserProfileService::validateUsername(state_.username);
  if (problem) {
    state_.usernameError = problem;
    state_.usernameAvailable = false;
    state_.checkingUsername = false;
  } else if (state_.username.empty() || (state_.profile && state_.profile->username() &&
                                         text::lowerCase(*state_.profile->username(), "en") ==
                                             text::lowerCase(state_.username, "en"))) {
    // Nothing to ask the server: an empty name is not checked, and one's own name is free.
    state_.usernameError.reset();
    state_.usernameAvailable = true;
    state_.checkingUsername = false;
  } else {
    // usernameAvailable keeps its earlier value during the look-up, so it means nothing until
    // checkingUsername is false; save() tests both.
    state_.checkingUsername = true;
    state_.usernameError.reset();
    checks_.spawn(checkLater(state_.username, checkGeneration_));
  }
  changed_.emit();
}

async::Task<void> EditProfileModel::checkLater(std::string name, unsigned generation) {
  auto waiting = deps_.timers->after(kCheckDelay);
  co_await waiting;
  auto asking = deps_.profiles->isUsernameAvailable(name);
  const bool available = co_await asking;
  // Applies the answer only to the text it was asked for: typing "anna" and then "anna1" raises
  // the generation, and an answer for "anna" is dropped.
  if (generation != checkGeneration_ || state_.username != name)
    co_return;
  state_.usernameAvailable = available;
  state_.checkingUsername = false;
  if (available)
    state_.usernameError.reset();
  else
    state_.usernameError = "Username is already taken";
  changed_.emit();
}

void EditProfileModel::choosePicture(PickedImage image) {
  state_.selectedImage = std::move(image);
  changed_.emit();
}

// Drops a newly chosen picture and the stored one together; write() recognises the removal by the
// missing key while the loaded profile still has one.
void EditProfileModel::removePhoto() {
  state_.selectedImage.reset();
  state_.avatarUrl.reset();
  state_.avatarS3Key.reset();
  changed_.emit();
}

void EditProfileModel::save() {
  if (state_.saving || state_.loading)
    return;
  if (!state_.username.empty()) {
    if (auto problem = ChatUserProfileService::validateUsername(state_.username)) {
      state_.usernameError = problem;
      changed_.emit();
      return;
    }
  }
  const std::string name(text::trim(state_.username));
  if (!name.empty() && (!state_.usernameAvailable || state_.checkingUsername)) {
    message_.emit("Please choose an available username");
    return;
  }
  state_.saving = true;
  changed_.emit();
  scope_.spawn(write());
}

async::Task<void> EditProfileModel::write() {
  ChatUserProfileService& profiles = *deps_.profiles;
  try {
    // An empty key and an absent one differ: the service leaves an absent key out of the request.
    // With a stored key "a.png", removePhoto() leads to "", while a user who never had a picture
    // gets none.
    std::optional<std::string> key;
    if (state_.selectedImage) {
      auto uploading = profiles.uploadAvatar(*state_.selectedImage);
      key = co_await uploading;
    } else if (!state_.avatarS3Key && state_.profile && state_.profile->avatarS3Key() &&
               !state_.profile->avatarS3Key()->empty()) {
      // Removed by the user; a picture whose address could not be signed stays.
      key = std::string();
    } else {
      key = state_.avatarS3Key;
    }
    const std::string name(text::trim(state_.username));
    ChatUserProfileService::ProfileChanges changes{
        .avatarS3Key = key,
        .bio = std::string(text::trim(state_.bio)),
        .displayName = std::string(text::trim(state_.displayName)),
        .gender = state_.gender,
        .username = name.empty() ? std::nullopt : std::optional<std::string>(name),
    };
    auto saving = profiles.createOrUpdateProfile(std::move(changes));
    co_await saving;
    state_.saving = false;
    changed_.emit();
    // The message goes out while the screen is still open; saved_ comes last because its handler
    // closes the screen.
    message_.emit("Profile saved successfully");
    saved_.emit();
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Error saving profile: ") + error.what());
    // Brings Save back; the edits and the chosen picture stay in state_, so another save sends
    // them again, upload included.
    state_.saving = false;
    changed_.emit();
    message_.emit(std::string("Error saving profile: ") + error.what());
  }
}

}  // namespace ov
