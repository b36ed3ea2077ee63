// The profile's services and the two-factor set-up against the dev cloud: enabling with codes
// from oathtool, a set-up kept until started over and never reused for another login, chat
// profiles with avatars seen by another login, the notification record of each user, and a
// watch paired, linked and removed.
#include <gtest/gtest.h>

#include <regex>

#include "app/models/amplify_config.h"
#include "app/profile/chat_profile_cloud.h"
#include "app/profile/notification_service.h"
#include "app/profile/profile_model.h"
#include "app/services/tester_lists.h"
#include "app/watch_link/garmin_service.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono_literals;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

constexpr const char* kPassword = "Profile#Pass2026";
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
constexpr const char* kTesterGenome = "7e8f9a0b-1c2d-4e3f-8a4b-5c6d7e8f9a05";
// A 16 by 16 red PNG.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x10\x00\x00"
    "\x00\x10\x08\x02\x00\x00\x00\x90\x91\x68\x36\x00\x00\x00\x16\x49\x44\x41\x54\x78\xda\x63"
    "\x38\xa1\xa1\x41\x12\x62\x18\xd5\x30\xaa\x61\xf8\x6a\x00\x00\x7c\x33\x18\x10\xfa\x24\xa3"
    "\xe5\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    79);

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

void until(const std::function<bool()>& done, const char* file = __builtin_FILE(),
           int line = __builtin_LINE()) {
  async::runLoopUntil(done, file, line);
}

class ProfileDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_ = std::make_unique<cloud::CloudClient>(
        cloud::CloudClient::Dependencies{.settings = settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
  }
  void TearDown() override {
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
    cloud_.reset();
  }

  // A new confirmed login, signed out.
  std::string newLogin(const std::string& tag) {
    const std::string email = testing::DevCloud::uniqueEmail(tag);
    run(cloud_->auth().signUp(email, kPassword, email));
    run(cloud_->auth().confirmSignUp(email, testing::DevCloud::lastCode(http_, email)));
    return email;
  }

  void signIn(const std::string& email, const std::string& password = kPassword) {
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
    ASSERT_TRUE(run(cloud_->auth().signIn(email, password)).isSignedIn()) << email;
  }

  // The profile screen's model on this client, counting what reaches the user pool.
  ProfileModel::Dependencies profileDependencies() {
    cloud::AuthClient& auth = cloud_->auth();
    ProfileModel::Dependencies deps;
    deps.userAttributes = [&auth] { return auth.fetchUserAttributes(); };
    deps.mfaPreference = [this, &auth] { return readPreference(auth); };
    deps.setUpTotp = [this, &auth] {
      ++setups_;
      return auth.setUpTotp();
    };
    deps.verifyTotpSetup = [this, &auth](std::string code) {
      ++verifications_;
      return auth.verifyTotpSetup(std::move(code));
    };
    deps.updateMfaPreference = [&auth](auto sms, auto totp) {
      return auth.updateMfaPreference(sms, totp);
    };
    deps.signOut = [&auth] { return auth.signOut(); };
    deps.copyToClipboard = [](const std::string&) {};
    deps.openExternal = [](std::string) -> async::Task<bool> { co_return false; };
    deps.isTester = [this](const std::optional<std::string>& email) {
      return isTester(email ? std::optional<std::string_view>(*email) : std::nullopt, settings_);
    };
    deps.pending = &pending_;
    return deps;
  }

  // The two-factor preference as the model reads it, counting the reads answered.
  async::Task<cloud::MfaPreference> readPreference(cloud::AuthClient& auth) {
    struct Answered {
      int& count;
      ~Answered() { ++count; }
    } answered{preferenceReads_};
    auto fetching = auth.fetchMfaPreference();
    co_return co_await fetching;
  }

  // A model whose e-mail and preference have loaded; its messages go to messages_.
  std::unique_ptr<ProfileModel> openProfile() {
    auto model = std::make_unique<ProfileModel>(profileDependencies());
    model->signal_message().connect([this](const ProfileMessage& m) { messages_.push_back(m); });
    const int reads = preferenceReads_;
    model->start();
    until([&] { return !model->state().loadingEmail; });
    // The preference read has no state of its own: the test counts its answer.
    until([&] { return preferenceReads_ > reads; });
    return model;
  }

  cloud::MfaPreference serverPreference() { return run(cloud_->auth().fetchMfaPreference()); }

  GarminService watchLink() {
    return GarminService({.baseUrl = GarminService::baseUrlFor(settings_.watchLinkHost()),
                          .idToken = [this] { return cloud_->auth().idToken(); },
                          .http = &http_});
  }

  http::Response control(http::Method method, const std::string& path, const Json& body) {
    http::Request request{method, testing::DevCloud::control(path)};
    request.setJson(body);
    return run(http_.send(std::move(request)));
  }

  http::Client http_;
  const settings::InstallationSettings settings_ =
      testing::DevCloud::installation({{"testers", {"tester@orvanta.example"}}});
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  PendingTotpSetup pending_;
  int setups_ = 0;
  int verifications_ = 0;
  int preferenceReads_ = 0;
  std::vector<ProfileMessage> messages_;
};

TEST_F(ProfileDevCloudTest, TwoFactorSetUpIsKeptUntilStartedOverAndOnlyTheRightCodeEnablesIt) {
  const std::string email = newLogin("mfa");
  ASSERT_NO_FATAL_FAILURE(signIn(email));
  std::unique_ptr<ProfileModel> profile = openProfile();
  EXPECT_EQ(profile->state().email, email);
  EXPECT_FALSE(profile->state().showsChatProfile) << "not a tester";
  EXPECT_FALSE(profile->state().mfaEnabled);

  profile->enableMfa();
  until([&] { return !profile->state().processing && profile->state().setupUri; });
  const std::string first = *profile->state().setupUri;
  const std::string firstSecret = *profile->state().secret;
  EXPECT_EQ(first,
            "otpauth://totp/Orvanta:" + email + "?secret=" + firstSecret + "&issuer=Orvanta");
  EXPECT_EQ(setups_, 1);

  // Left with cancel, and the screen opened again: the same QR code, nothing asked.
  profile->cancelSetup();
  EXPECT_FALSE(profile->state().settingUp);
  profile = openProfile();
  profile->enableMfa();
  until([&] { return profile->state().settingUp; });
  EXPECT_EQ(profile->state().setupUri, first);
  EXPECT_EQ(setups_, 1);

  // Start over: a new secret from the user pool.
  profile->startOver();
  until([&] { return !profile->state().processing && profile->state().setupUri; });
  EXPECT_EQ(setups_, 2);
  const std::string secret = *profile->state().secret;
  EXPECT_NE(secret, firstSecret);
  EXPECT_EQ(pending_.uri, profile->state().setupUri);

  // Spaces only: asked for the code, nothing sent.
  profile->setCode("   ");
  profile->verify();
  ASSERT_FALSE(messages_.empty());
  EXPECT_EQ(messages_.back().notice, ProfileNotice::enterCode);
  EXPECT_EQ(verifications_, 0);

  // A wrong code: the long message for 10 seconds, the same QR code, still off.
  const std::string right = testing::oathtoolTotp(secret);
  ASSERT_EQ(right.size(), 6u);
  const std::string shownUri = *profile->state().setupUri;
  profile->setCode(right == "000000" ? "111111" : "000000");
  profile->verify();
  until([&] { return !profile->state().processing; });
  EXPECT_EQ(messages_.back().notice, ProfileNotice::codeMismatch);
  EXPECT_EQ(messages_.back().duration, 10s);
  EXPECT_TRUE(profile->state().settingUp);
  EXPECT_EQ(profile->state().setupUri, shownUri);
  EXPECT_FALSE(profile->state().mfaEnabled);
  EXPECT_TRUE(serverPreference().enabled.empty());

  // The code of the replaced secret no longer counts.
  profile->setCode(" " + testing::oathtoolTotp(firstSecret) + " ");
  profile->verify();
  until([&] { return !profile->state().processing; });
  EXPECT_EQ(messages_.back().notice, ProfileNotice::codeMismatch);
  EXPECT_TRUE(serverPreference().enabled.empty());

  // The right code, with blanks around it: on, the pending set-up forgotten.
  profile->setCode(" " + testing::oathtoolTotp(secret) + " ");
  profile->verify();
  until([&] { return profile->state().mfaEnabled; });
  EXPECT_EQ(messages_.back().notice, ProfileNotice::mfaEnabled);
  EXPECT_FALSE(profile->state().settingUp);
  EXPECT_FALSE(pending_.secret || pending_.uri || pending_.email);
  EXPECT_EQ(serverPreference().enabled, std::set<cloud::MfaType>{cloud::MfaType::totp});
  EXPECT_EQ(serverPreference().preferred, cloud::MfaType::totp);

  // Opened again, the screen reads it as on; disabling turns it off in the user pool.
  profile = openProfile();
  until([&] { return profile->state().mfaEnabled; });
  profile->disable();
  until([&] { return !profile->state().processing; });
  EXPECT_FALSE(profile->state().mfaEnabled);
  EXPECT_EQ(messages_.back().notice, ProfileNotice::mfaDisabled);
  EXPECT_TRUE(serverPreference().enabled.empty());
  run(cloud_->auth().signOut());
  EXPECT_TRUE(run(cloud_->auth().signIn(email, kPassword)).isSignedIn()) << "no code asked";
}

TEST_F(ProfileDevCloudTest, APendingSetUpIsNotReusedForAnotherLoginAndTestersSeeTheChatProfile) {
  const std::string first = newLogin("mfa-first");
  const std::string second = newLogin("mfa-second");
  ASSERT_NO_FATAL_FAILURE(signIn(first));
  std::unique_ptr<ProfileModel> profile = openProfile();
  profile->enableMfa();
  until([&] { return !profile->state().processing && profile->state().setupUri; });
  EXPECT_EQ(pending_.email, first);
  profile.reset();

  ASSERT_NO_FATAL_FAILURE(signIn(second));
  profile = openProfile();
  EXPECT_EQ(profile->state().email, second);
  profile->enableMfa();
  until([&] { return !profile->state().processing && profile->state().setupUri; });
  EXPECT_EQ(setups_, 2);
  EXPECT_NE(profile->state().setupUri->find("Orvanta:" + second + "?"), std::string::npos)
      << *profile->state().setupUri;
  EXPECT_EQ(pending_.email, second);
  // The second login's set-up is its own: its code enables two-factor for it.
  profile->setCode(testing::oathtoolTotp(*profile->state().secret));
  profile->verify();
  until([&] { return !profile->state().processing; });
  EXPECT_TRUE(profile->state().mfaEnabled);
  profile->disable();
  until([&] { return !profile->state().processing; });
  profile.reset();

  // A login on the tester list sees the chat profile card.
  ASSERT_NO_FATAL_FAILURE(signIn("tester@orvanta.example", "OrvantaTester#2026"));
  EXPECT_TRUE(openProfile()->state().showsChatProfile);
}

TEST_F(ProfileDevCloudTest, ChatProfilesWithAvatarsAreSeenByOtherLoginsAndNamesStayUnique) {
  async::SystemClock clock;
  const std::string owner = newLogin("chat-owner");
  const std::string other = newLogin("chat-other");
  // Unique per run: user names are unique across the dev cloud's logins.
  const std::string suffix = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count() %
                                            100000000);
  const std::string name = "Ada_" + suffix;
  const std::string lower = "ada_" + suffix;

  ASSERT_NO_FATAL_FAILURE(signIn(owner));
  std::string key;
  {
    ChatUserProfileService profiles(chatProfileDependencies(*cloud_, clock));
    key = run(profiles.uploadAvatar({"/home/ada/Pictures/Me.PNG", kPng}));
    EXPECT_TRUE(std::regex_match(key, std::regex(R"(avatars/[^/]+/\d{13}\.png)"))) << key;
    const ChatUserProfile saved = run(profiles.createOrUpdateProfile(
        {.avatarS3Key = key, .bio = "Hello", .displayName = "Ada L", .username = name}));
    EXPECT_EQ(saved.id(), owner);
    EXPECT_EQ(saved.username(), lower);
    EXPECT_EQ(saved.owner(), run(cloud_->auth().idTokenClaims()).sub);
    // The address is signed for at least an hour and gives the uploaded bytes.
    const std::optional<std::string> url = run(profiles.getAvatarUrlAsync(key));
    ASSERT_TRUE(url);
    std::smatch expires;
    ASSERT_TRUE(std::regex_search(*url, expires, std::regex(R"([?&]X-Amz-Expires=(\d+))"))) << *url;
    EXPECT_GE(std::stoi(expires[1]), 3600);
    EXPECT_EQ(run(http_.send(http::Request::get(*url))).body, kPng);
  }

  ASSERT_NO_FATAL_FAILURE(signIn(other));
  ChatUserProfileService profiles(chatProfileDependencies(*cloud_, clock));
  // Found by name in other capitals and by e-mail prefix, in the public form.
  const std::optional<ChatUserProfile> byName = run(profiles.getProfileByUsername(name));
  ASSERT_TRUE(byName);
  EXPECT_EQ(byName->id(), owner);
  EXPECT_EQ(byName->owner(), "");
  EXPECT_EQ(byName->displayName(), "Ada L");
  EXPECT_EQ(byName->avatarS3Key(), key);
  const std::string prefix = owner.substr(0, owner.find('@'));
  const std::optional<ChatUserProfile> byPrefix = run(profiles.getProfileByEmailPrefix(prefix));
  ASSERT_TRUE(byPrefix);
  EXPECT_EQ(byPrefix->username(), lower);
  EXPECT_EQ(run(profiles.getEmailPrefixMatchCount(prefix)), 1);
  const std::optional<ChatUserProfile> byId = run(profiles.getProfile(owner));
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->bio(), "Hello");
  // The other login reads the owner's avatar too.
  const std::optional<std::string> url = run(profiles.getAvatarUrlAsync(key));
  ASSERT_TRUE(url);
  EXPECT_EQ(run(http_.send(http::Request::get(*url))).body, kPng);

  // A taken or reserved name is refused by the back end; a free one is saved as the caller's.
  EXPECT_FALSE(run(profiles.isUsernameAvailable(name)));
  for (const std::string& refused : {name, std::string("Admin")}) {
    try {
      run(profiles.createOrUpdateProfile({.username = refused}));
      ADD_FAILURE() << refused << " was saved";
    } catch (const std::exception& error) {
      EXPECT_TRUE(std::string(error.what()).starts_with("Failed to create profile: "))
          << error.what();
    }
  }
  EXPECT_TRUE(run(profiles.isUsernameAvailable("Bea_" + suffix)));
  const ChatUserProfile mine = run(profiles.createOrUpdateProfile({.username = "Bea_" + suffix}));
  EXPECT_EQ(mine.id(), other);
  // Removing the photo stores the empty key.
  EXPECT_EQ(run(profiles.createOrUpdateProfile({.avatarS3Key = ""})).avatarS3Key(), "");
}

TEST_F(ProfileDevCloudTest, EachLoginHasItsOwnNotificationRecord) {
  const std::string owner = newLogin("notify-owner");
  const std::string other = newLogin("notify-other");
  ASSERT_NO_FATAL_FAILURE(signIn(owner));
  std::vector<std::string> sent;
  NotificationService service([&](cloud::GraphQLRequest request) {
    sent.push_back(request.document.substr(0, request.document.find('(')));
    return cloud_->api().query(std::move(request));
  });
  EXPECT_FALSE(run(service.getPreferences())) << "nobody registered";
  EXPECT_TRUE(sent.empty());
  run(service.registerForPushNotifications(owner));
  EXPECT_FALSE(run(service.getPreferences())) << "no record yet";

  // No record: the update fails and the creation stores it.
  sent.clear();
  const NotificationPreference wanted =
      NotificationPreference(owner).copyWith({.newMessages = false,
                                              .quietHoursEnabled = true,
                                              .quietHoursStart = "22:00",
                                              .quietHoursEnd = "07:00",
                                              .mutedGroups = std::vector<std::string>{"group-1"}});
  EXPECT_TRUE(run(service.updatePreferences(wanted)));
  EXPECT_EQ(sent, (std::vector<std::string>{"mutation UpdateNotificationPreference",
                                            "mutation CreateNotificationPreference"}));
  std::optional<NotificationPreference> read = run(service.getPreferences());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->toJson(), wanted.toJson());

  // Muting: an already muted group writes nothing, a new one is added.
  sent.clear();
  EXPECT_TRUE(run(service.muteGroup("group-1")));
  EXPECT_EQ(sent.size(), 1u) << "only the read";
  EXPECT_TRUE(run(service.muteGroup("group-2")));
  EXPECT_TRUE(run(service.isGroupMuted("group-2")));
  EXPECT_TRUE(run(service.unmuteGroup("group-1")));
  read = run(service.getPreferences());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mutedGroups(), std::vector<std::string>{"group-2"});
  EXPECT_FALSE(read->newMessages());
  service.unregisterDevice();
  EXPECT_FALSE(run(service.getPreferences()));

  // Another login reads none of it and cannot write it.
  ASSERT_NO_FATAL_FAILURE(signIn(other));
  run(service.registerForPushNotifications(other));
  EXPECT_FALSE(run(service.getPreferences()));
  run(service.registerForPushNotifications(owner));
  EXPECT_FALSE(run(service.getPreferences()));
  EXPECT_FALSE(run(service.updatePreferences(NotificationPreference(owner))));
  ASSERT_NO_FATAL_FAILURE(signIn(owner));
  read = run(service.getPreferences());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mutedGroups(), std::vector<std::string>{"group-2"});
}

TEST_F(ProfileDevCloudTest, AWatchIsPairedByCodeLinkedByApprovalAndRemoved) {
  ASSERT_NO_FATAL_FAILURE(signIn("demo@orvanta.test", "OrvantaDemo#2026"));
  GarminService service = watchLink();
  const auto account = [&](const std::string& custID) {
    for (WatchAccount& found : run(service.watchAccounts()))
      if (found.custID == custID)
        return found;
    ADD_FAILURE() << "no account " << custID;
    return WatchAccount{};
  };
  const std::vector<WatchAccount> accounts = run(service.watchAccounts());
  ASSERT_EQ(accounts.size(), 3u);
  const WatchAccount chip = account(kChipGenome);
  EXPECT_EQ(std::set<std::string>(chip.reports.begin(), chip.reports.end()),
            (std::set<std::string>{"Hormone", "Histamine", "Pinnacor", "Skincare"}));
  EXPECT_FALSE(chip.hasWatch());

  // A pairing code typed on the watch links it to that genome, once.
  const PairingCode code = run(service.startPairing(kChipGenome));
  EXPECT_EQ(code.code.size(), 8u);
  EXPECT_EQ(code.expiresIn, 600);
  ASSERT_EQ(control(http::Method::Post, "/watch/enter-code",
                    {{"code", code.code}, {"label", "Forerunner 265"}})
                .status,
            200);
  EXPECT_EQ(control(http::Method::Post, "/watch/enter-code", {{"code", code.code}}).status, 404);
  WatchAccount paired = account(kChipGenome);
  ASSERT_EQ(paired.devices.size(), 1u);
  EXPECT_EQ(paired.devices[0].label, "Forerunner 265");
  EXPECT_TRUE(paired.devices[0].createdAt);

  // A link code shown on a watch, approved for another genome; a second approval finds none.
  const http::Response shown =
      control(http::Method::Post, "/watch/link-code", {{"watch", "venu-3"}, {"label", "Venu 3"}});
  ASSERT_EQ(shown.status, 200);
  const std::string linkCode = Json::parse(shown.text())["code"].get<std::string>();
  EXPECT_TRUE(run(service.approveLink(kImputedGenome, linkCode)));
  ASSERT_EQ(account(kImputedGenome).devices.size(), 1u);
  EXPECT_EQ(account(kImputedGenome).devices[0].label, "Venu 3");
  try {
    run(service.approveLink(kChipGenome, linkCode));
    ADD_FAILURE() << "a used link code was approved";
  } catch (const GarminApiException& error) {
    EXPECT_EQ(error.statusCode(), 404);
    EXPECT_STREQ(error.what(),
                 "No watch is showing that code. Check the code on your watch and try again.");
  }

  // Another login's genome and a genome without reports are refused with the service's words.
  struct Refusal {
    const char* custID;
    int status;
    const char* text;
  } refusals[] = {
      {kTesterGenome, 403, "This DNA account is not yours"},
      {kImputedGenome, 409, "This account has no reports the watch can use yet"},
  };
  control(http::Method::Post, "/watch/reports",
          {{"custID", kImputedGenome}, {"reports", Json::array()}});
  for (const Refusal& refusal : refusals) {
    try {
      run(service.startPairing(refusal.custID));
      ADD_FAILURE() << refusal.custID << " gave a code";
    } catch (const GarminApiException& error) {
      EXPECT_EQ(error.statusCode(), refusal.status) << refusal.custID;
      EXPECT_STREQ(error.what(), refusal.text);
    }
  }
  control(http::Method::Post, "/watch/reports", {{"custID", kImputedGenome}, {"reports", nullptr}});

  // Removed: the watches are gone, and a second removal is refused.
  run(service.revokeDevice(kChipGenome, paired.devices[0].deviceId));
  run(service.revokeDevice(kImputedGenome, account(kImputedGenome).devices[0].deviceId));
  EXPECT_FALSE(account(kChipGenome).hasWatch());
  EXPECT_FALSE(account(kImputedGenome).hasWatch());
  EXPECT_THROW(run(service.revokeDevice(kChipGenome, paired.devices[0].deviceId)),
               GarminApiException);
}

}  // namespace
}  // namespace ov
