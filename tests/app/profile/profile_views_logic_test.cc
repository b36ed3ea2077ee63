// The screens' logic without windows: the notification settings' load and save, the chat
// profile editor's user name check and save, the profile's version line and messages, initials.
#include <gtest/gtest.h>

#include "app/profile/edit_profile_model.h"
#include "app/profile/notification_settings_model.h"
#include "app/profile/profile_initials.h"
#include "app/profile/profile_model.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "tests/app/profile/profile_fake_backend.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using testing::ProfileFakeBackend;
using namespace std::chrono_literals;

// The defaults are evaluated at the call site, so file and line are those of the waiting test
// rather than of this helper.
void until(const std::function<bool()>& done, const char* file = __builtin_FILE(),
           int line = __builtin_LINE()) {
  async::runLoopUntil(done, file, line);
}

// An empty username or avatar becomes JSON null, as for a profile where the field was never set. A
// test that needs a present but empty string has to overwrite the field afterwards.
Json ownProfile(const std::string& username, const std::string& avatar = "") {
  return Json{{"id", "me@example.com"},
              {"owner", "sub-1"},
              {"username", username.empty() ? Json(nullptr) : Json(username)},
              {"displayName", nullptr},
              {"avatarS3Key", avatar.empty() ? Json(nullptr) : Json(avatar)},
              {"bio", nullptr},
              {"gender", nullptr},
              {"emailPrefix", "me"},
              {"ageDeclarationDate", nullptr},
              {"createdAt", "2025-11-01T10:00:00.000Z"},
              {"updatedAt", "2025-11-01T10:00:00.000Z"}};
}

class NotificationSettingsModelTest : public ::testing::Test {
 protected:
  // The read waits until `release_` so that a save can be tried before the record arrives.
  bool release_ = true;
  // Plays the server's single record: the read returns it and an accepted mutation replaces it.
  // Without a value the read answers null.
  std::optional<Json> stored_;
  ProfileFakeBackend backend_;
  // The lambda uses release_ and backend_ through this, so both are declared before the service,
  // which makes them exist before it and outlive it.
  NotificationService service_{
      [this](cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
        // The hold applies to every request sent through the service, not just the read. The pause
        // gives control back to the loop, so the test body can go on while a request hangs, and a
        // change of release_ is noticed within about 5 ms.
        while (!release_) {
          auto pause = async::sleepFor(5ms);
          co_await pause;
        }
        auto replying = backend_.reply(std::move(request));
        co_return co_await replying;
      }};

  void SetUp() override {
    backend_.answer = [this](const cloud::GraphQLRequest& request) {
      if (request.document.find("getNotificationPreference(") != std::string::npos)
        return ProfileFakeBackend::data({{"getNotificationPreference", stored_.value_or(nullptr)}});
      // An update is accepted only when a record exists. With none stored, a save can succeed only
      // through a different mutation, which the create count in the second test confirms.
      if (request.document.find("updateNotificationPreference(") != std::string::npos && !stored_)
        return ProfileFakeBackend::failure("The conditional request failed");
      // The input replaces the whole record and isn't merged into it. A field the save leaves out
      // would therefore be lost, which is what gives the mutedGroups check its force.
      stored_ = request.variables["input"];
      return ProfileFakeBackend::data({{"x", nullptr}});
    };
  }
};

TEST_F(NotificationSettingsModelTest, SaveWaitsForTheRecordAndKeepsItsMutedGroups) {
  runUntilComplete(service_.registerForPushNotifications("me@example.com"));
  // The quiet hours are deliberately irregular: "8" has no minutes and reads as 8:00, while the
  // hour in "xx:30" can't be parsed and becomes 0 with the minutes kept. The save later writes
  // both in full form, "08:00" and "00:30". The single switches are absent, so they take their
  // defaults.
  stored_ = Json{{"userId", "me@example.com"},
                 {"muteAll", false},
                 {"quietHoursStart", "8"},
                 {"quietHoursEnd", "xx:30"},
                 {"mutedGroups", {"g1"}}};
  release_ = false;
  NotificationSettingsModel model(service_);
  std::vector<NotificationSettingsModel::Outcome> outcomes;
  model.signal_saved().connect([&](auto outcome) { outcomes.push_back(outcome); });
  model.start();
  EXPECT_FALSE(model.state().canSave());
  model.save();
  // A save during loading is dropped without any outcome, not even a failure. Writing at this
  // point would replace the record before its muted groups are known.
  EXPECT_TRUE(outcomes.empty());
  release_ = true;
  until([&] { return !model.state().loading; });
  EXPECT_EQ(model.state().start, (TimeOfDay{8, 0}));
  EXPECT_EQ(model.state().end, (TimeOfDay{0, 30}));

  // Mute all keeps the other switches' own values and writes them unchanged.
  model.setNewMessages(false);
  model.setMuteAll(true);
  model.setMentions(false);  // refused while everything is muted
  model.save();
  until([&] { return !outcomes.empty(); });
  EXPECT_EQ(outcomes.back(), NotificationSettingsModel::Outcome::saved);
  EXPECT_EQ((*stored_)["muteAll"], true);
  EXPECT_EQ((*stored_)["newMessages"], false);
  // The record had no mentions field and the change was refused, so this is the default, on.
  EXPECT_EQ((*stored_)["mentions"], true);
  EXPECT_EQ((*stored_)["mutedGroups"], Json::array({"g1"}));
  EXPECT_EQ((*stored_)["quietHoursStart"], "08:00");
  EXPECT_EQ((*stored_)["quietHoursEnd"], "00:30");
}

TEST_F(NotificationSettingsModelTest, WithoutARecordSaveCreatesOneOrNeedsAUser) {
  NotificationSettingsModel signedOut(service_);
  std::vector<NotificationSettingsModel::Outcome> outcomes;
  signedOut.signal_saved().connect([&](auto outcome) { outcomes.push_back(outcome); });
  signedOut.start();
  // With no user registered the load still ends, so a view waiting on the loading flag isn't
  // stuck.
  until([&] { return !signedOut.state().loading; });
  signedOut.save();
  // The loop doesn't run between save and this check, so the refusal must be signalled from within
  // save itself.
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes.back(), NotificationSettingsModel::Outcome::notSignedIn);
  EXPECT_TRUE(backend_.sent.empty());

  runUntilComplete(service_.registerForPushNotifications("me@example.com"));
  NotificationSettingsModel model(service_);
  // Both models report into the same vector, so the second entry is this model's outcome.
  model.signal_saved().connect([&](auto outcome) { outcomes.push_back(outcome); });
  model.start();
  until([&] { return !model.state().loading; });
  EXPECT_FALSE(model.state().showsTimes());
  model.save();
  until([&] { return outcomes.size() == 2; });
  EXPECT_EQ(outcomes.back(), NotificationSettingsModel::Outcome::saved);
  // The default times are written even though quiet hours are off and the times are hidden.
  EXPECT_EQ((*stored_)["quietHoursStart"], "22:00");
  EXPECT_EQ((*stored_)["quietHoursEnd"], "07:00");
  EXPECT_EQ((*stored_)["quietHoursEnabled"], false);
  EXPECT_EQ(backend_.count("createNotificationPreference"), 1);
}

class EditProfileModelTest : public ::testing::Test {
 protected:
  ProfileFakeBackend backend_;
  // The model receives plain pointers to profiles_ and timers_, so both must be declared before it
  // and are destroyed after it.
  ChatUserProfileService profiles_{backend_.dependencies()};
  async::FakeTimers timers_;
  std::optional<Json> own_ = ownProfile("Mine", "avatars/x/1.png");
  EditProfileModel model_{{.profiles = &profiles_, .timers = &timers_, .accountGender = {}}};
  std::vector<std::string> messages_;

  void SetUp() override {
    backend_.answer = [this](const cloud::GraphQLRequest& request) {
      if (request.document.find("getChatUserProfile(") != std::string::npos)
        return ProfileFakeBackend::data({{"getChatUserProfile", own_.value_or(nullptr)}});
      // The search finds nobody, so any name that reaches the server counts as free. The profiles
      // list travels as JSON text, not as an array.
      if (request.document.find("getPublicProfiles(") != std::string::npos)
        return ProfileFakeBackend::data(
            {{"getPublicProfiles", {{"profiles", "[]"}, {"matchCount", 0}}}});
      return ProfileFakeBackend::data({{"updateChatUserProfile", ownProfile("x")}});
    };
    model_.signal_message().connect([this](const std::string& m) { messages_.push_back(m); });
    model_.start();
    // The own name must be loaded before a test types one, since the availability check compares
    // against it.
    until([&] { return !model_.state().loading; });
  }
};

TEST_F(EditProfileModelTest, OwnNameInOtherCapitalsIsAvailableWithoutARequest) {
  model_.setUsername("MINE");
  EXPECT_TRUE(model_.state().usernameAvailable);
  EXPECT_FALSE(model_.state().checkingUsername);
  // One second is twice the 500 ms typing delay, so a check that had been scheduled would have
  // come due.
  timers_.advance(1s);
  EXPECT_EQ(backend_.count("getPublicProfiles"), 0);
}

TEST_F(EditProfileModelTest, TwoChangesWithinTheDelaySendOneRequest) {
  model_.setUsername("first_name");
  timers_.advance(300ms);
  model_.setUsername("second_name");
  // The second change restarts the delay: typed at 300 ms, it is due at 800 ms. The clock now
  // stands at 799 ms, well past the 500 ms at which the first name would have been checked.
  timers_.advance(499ms);
  EXPECT_EQ(backend_.count("getPublicProfiles"), 0);
  // Saving while the check runs is refused.
  model_.save();
  EXPECT_EQ(messages_.back(), "Please choose an available username");
  timers_.advance(1ms);
  until([&] { return !model_.state().checkingUsername; });
  EXPECT_EQ(backend_.count("getPublicProfiles"), 1);
  EXPECT_EQ(backend_.sent.back().variables["username"], "second_name");
  EXPECT_TRUE(model_.state().usernameAvailable);
  // A name that is too short is rejected at once, with no delay and no request.
  model_.setUsername("ab");
  EXPECT_EQ(model_.state().usernameError, "Username must be at least 3 characters");
}

TEST_F(EditProfileModelTest, EmptyNameIsSentAsNullAndRemovedPhotoAsEmptyKey) {
  model_.setUsername("");
  model_.removePhoto();
  // No timer is advanced here: an empty name needs no availability check, so the save isn't held
  // back.
  model_.save();
  until([&] { return !messages_.empty(); });
  EXPECT_EQ(messages_.back(), "Profile saved successfully");
  const Json input = backend_.sent.back().variables["input"];
  EXPECT_EQ(input["username"], nullptr);
  EXPECT_EQ(input["avatarS3Key"], "");
}

TEST_F(EditProfileModelTest, APictureTooLargeFailsTheSave) {
  // The size is 2 * 1024 * 1024 + 1, one byte over the limit.
  model_.choosePicture({"big.png", std::string(2'097'153, 'x')});
  model_.save();
  until([&] { return !model_.state().saving && !messages_.empty(); });
  EXPECT_NE(messages_.back().find("Image must be less than 2MB"), std::string::npos);
  // The picture is refused before the profile is written, so a failed save doesn't leave the other
  // fields changed.
  EXPECT_EQ(backend_.count("updateChatUserProfile"), 0);
}

TEST(ProfileInitialsTest, NamesAndFallbacks) {
  // Goes through fromJson, so null and empty strings reach the initials code as they would from a
  // server reply.
  auto profile = [](Json display, Json username) {
    Json json = ownProfile("");
    json["displayName"] = std::move(display);
    json["username"] = std::move(username);
    return std::optional<ChatUserProfile>(ChatUserProfile::fromJson(json));
  };
  EXPECT_EQ(profileInitials(profile("ada lovelace", "ada"), "a@x.com"), "AL");
  EXPECT_EQ(profileInitials(profile("ada", nullptr), "a@x.com"), "A");
  EXPECT_EQ(profileInitials(profile(nullptr, "zed"), "a@x.com"), "Z");
  // An empty display name isn't treated like null: the username is passed over and the letter
  // comes from the address, giving B and not Z.
  EXPECT_EQ(profileInitials(profile("", "zed"), "bob@x.com"), "B");
  // Empty pieces are skipped.
  EXPECT_EQ(profileInitials(profile(" ada  lovelace", nullptr), "a@x.com"), "AL");
  EXPECT_EQ(profileInitials(profile("ada ", nullptr), "a@x.com"), "A");
  EXPECT_EQ(profileInitials(profile("   ", nullptr), "q@x.com"), "Q");
  EXPECT_EQ(profileInitials(std::nullopt, ""), "?");
  EXPECT_EQ(avatarInitial(std::nullopt, "eve@x.com"), "E");
  // Without an @ the text isn't taken as an address, so no letter is derived from it.
  EXPECT_EQ(avatarInitial(std::nullopt, "plain"), "?");
  // Once a profile exists, avatarInitial falls back to neither the username nor the address, so
  // the result is neither Z nor E.
  EXPECT_EQ(avatarInitial(profile("", "zed"), "eve@x.com"), "?");
}

TEST(ProfileModelTest, VersionLineAndMessages) {
  PendingTotpSetup pending;
  ProfileModel::Dependencies deps;
  deps.userAttributes = []() -> async::Task<cloud::UserAttributes> {
    co_return cloud::UserAttributes{{"email", "tester@orvanta.example"}};
  };
  // The body has no co_return or co_await, so this is an ordinary function that throws during the
  // call itself and not when a task is awaited. The model has to survive that too; the load still
  // finishes and mfaEnabled stays false.
  deps.mfaPreference = []() -> async::Task<cloud::MfaPreference> {
    throw cloud::AuthException(cloud::AuthErrorKind::network, "offline");
  };
  deps.updateMfaPreference = [](auto, auto) -> async::Task<void> {
    throw cloud::AuthException(cloud::AuthErrorKind::other, "Nope");
  };
  deps.openExternal = [](std::string) -> async::Task<bool> { co_return false; };
  deps.isTester = [](const std::optional<std::string>& email) {
    return email == "tester@orvanta.example";
  };
  std::vector<std::string> copied;
  deps.copyToClipboard = [&](const std::string& text) { copied.push_back(text); };
  deps.versionName = "1.4.0";
  deps.pending = &pending;
  ProfileModel model(deps);
  std::vector<ProfileMessage> messages;
  model.signal_message().connect([&](const ProfileMessage& m) { messages.push_back(m); });
  model.start();
  until([&] { return !model.state().loadingEmail; });
  // Follows from isTester accepting the loaded address, hence the wait for the email first.
  EXPECT_TRUE(model.state().showsChatProfile);
  EXPECT_FALSE(model.state().mfaEnabled);
  model.toggleVersionDisplay();  // no build number: nothing changes
  EXPECT_FALSE(model.state().showBuildNumber);
  model.copyEmail();
  EXPECT_EQ(copied, std::vector<std::string>{"tester@orvanta.example"});
  EXPECT_EQ(messages.back().notice, ProfileNotice::emailCopied);
  model.copySecret();  // no secret yet
  // The count is still the one from copyEmail, so nothing was put on the clipboard.
  EXPECT_EQ(copied.size(), 1u);
  model.disable();
  // The processing flag must be cleared on failure as well, or this wait would never end. The
  // exception's text then arrives as the message detail.
  until([&] { return !model.state().processing; });
  EXPECT_EQ(messages.back().notice, ProfileNotice::disableError);
  EXPECT_EQ(messages.back().detail, "Nope");

  // Set only for the second model; with a build number present the toggle works in both
  // directions, and without waiting for the load.
  deps.buildNumber = "42";
  ProfileModel withBuild(deps);
  withBuild.start();
  withBuild.toggleVersionDisplay();
  EXPECT_TRUE(withBuild.state().showBuildNumber);
  withBuild.toggleVersionDisplay();
  EXPECT_FALSE(withBuild.state().showBuildNumber);
}

}  // namespace
}  // namespace ov
