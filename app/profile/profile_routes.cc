/*
 * Builds the profile's screens and connects them to AppServices. The profile model gets its cloud
 * calls, clipboard, link opening and tester check as small callbacks, so it knows none of these
 * services itself. The callbacks hold references into the services, which therefore have to
 * outlive the screens. The edit screen is reached from both the profile and the view screen
 * through factories that build it when called. Sign-out is the one job that runs on a scope of its
 * own.
 */
#include "app/profile/profile_routes.h"

#include <giomm/appinfo.h>

#include "app/models/account.h"
#include "app/profile/edit_profile_screen.h"
#include "app/profile/notification_settings_screen.h"
#include "app/profile/profile_context.h"
#include "app/profile/profile_screen.h"
#include "app/profile/view_profile_screen.h"
#include "app/services/app_services.h"
#include "app/services/tester_lists.h"
#include "app/twin_chat/report_chat_setup.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "engine/method_channel.h"
#include "platform/async/completer.h"
#include "platform/async/task_scope.h"
#include "platform/desktop/app_version.h"
#include "platform/desktop/clipboard.h"
#include "platform/json/json.h"
#include "platform/log/log.h"

namespace ov {

namespace {

// Sign-out outlives the profile screen, which the sign-in flow removes on the way.
async::TaskScope& signOutScope() {
  // A function-local static: made at first use and kept until the process ends, so no widget's
  // destruction takes it along.
  static async::TaskScope scope("SignOut");
  return scope;
}

// The steps run in this order, and one that throws skips those after it; the error ends in the log
// and does not reach the caller.
async::Task<void> signOutSequence(AppServices& services) {
  try {
    services.profile.notifications.unregisterDevice();
    services.reportChat.beta().clear();
    auto signing = services.cloud.auth().signOut();
    co_await signing;
  } catch (const std::exception& error) {
    log::debugOnly(std::string("Error signing out: ") + error.what());
  }
}

// The gender of the first genome of the login's Account record.
async::Task<std::optional<std::string>> accountGender(cloud::CloudClient& cloud,
                                                      std::string email) {
  cloud::GraphQLRequest request =
      cloud::ModelRequests::get(Account::schema(), AccountModelIdentifier(email));
  auto query = cloud.api().query(request);
  const cloud::GraphQLResponse response = co_await query;
  // An answer with errors counts as "gender unknown", the same as a missing record; only data of
  // the wrong shape throws further down.
  if (response.hasErrors())
    co_return std::nullopt;
  std::unique_ptr<Model> model = cloud::decodeModel(Account::classType(), request, response);
  // The cast gives null both for no model and for one of another type, so one test covers the two.
  // The pointer is borrowed from model, which has to stay alive while it is used.
  auto* account = dynamic_cast<Account*>(model.get());
  if (account == nullptr || !account->account_data())
    co_return std::nullopt;
  const json::Json genomes = json::decodeJsonText(json::Json::parse(*account->account_data()));
  if (!genomes.is_array())
    throw std::runtime_error("account_data is not a list");
  // The order matters: front() may be called only on a list that is not empty. So [] and
  // [{"gender": null}] both give no gender, while an object in place of the list has already
  // thrown above.
  if (genomes.empty() || !genomes.front().is_object() || !genomes.front().contains("gender") ||
      genomes.front()["gender"].is_null())
    co_return std::nullopt;
  co_return json::textOf(genomes.front()["gender"]);
}

// The picture files the file-chooser plug-in offers: the kinds an avatar may be, in any case.
PictureChooser pictureChooser() {
  return [](Gtk::Widget&) -> async::Task<std::optional<std::string>> {
    static const engine::MethodChannel channel("orvanta/file_chooser");
    // Turns the channel's callback into something to await: the callback holds a copy of the
    // completer, and completing that copy wakes the wait below.
    async::Completer<engine::MethodResult> answer;
    // Each letter is a pair because the patterns tell case apart: "*.[pP][nN][gG]" takes both
    // a.png and a.PNG. JPEG needs two patterns for its two endings.
    const json::Json filters =
        json::Json::array({{{"name", "Pictures (PNG, JPEG, GIF, WebP)"},
                            {"patterns",
                             {"*.[pP][nN][gG]", "*.[jJ][pP][gG]", "*.[jJ][pP][eE][gG]",
                              "*.[gG][iI][fF]", "*.[wW][eE][bB][pP]"}}}});
    channel.invokeMethod(
        "openFile", {{"title", "Choose a profile picture"}, {"filters", filters}},
        [answer](engine::MethodResult result) mutable { answer.complete(std::move(result)); });
    const engine::MethodResult result = co_await answer.wait();
    if (!result.ok())
      throw std::runtime_error(result.error().message);
    // An answer that is not a string means no picture was chosen, which is not an error.
    if (!result.value().is_string())
      co_return std::nullopt;
    co_return result.value().get<std::string>();
  };
}

}  // namespace

Gtk::Widget* makeProfileScreen(AppServices& services) {
  cloud::CloudClient& cloud = services.cloud;
  ProfileModel::Dependencies deps;
  deps.userAttributes = [&cloud] { return cloud.auth().fetchUserAttributes(); };
  deps.mfaPreference = [&cloud] { return cloud.auth().fetchMfaPreference(); };
  deps.setUpTotp = [&cloud] { return cloud.auth().setUpTotp(); };
  deps.verifyTotpSetup = [&cloud](std::string code) {
    return cloud.auth().verifyTotpSetup(std::move(code));
  };
  deps.updateMfaPreference = [&cloud](std::optional<cloud::MfaPreferenceChange> sms,
                                      std::optional<cloud::MfaPreferenceChange> totp) {
    return cloud.auth().updateMfaPreference(sms, totp);
  };
  // Returns once the sequence is spawned, so the model neither waits for the sign-out nor sees its
  // errors.
  deps.signOut = [&services]() -> async::Task<void> {
    signOutScope().spawn(signOutSequence(services));
    co_return;
  };
  deps.copyToClipboard = [](const std::string& text) { desktop::copyText(text); };
  deps.openExternal = [](std::string uri) -> async::Task<bool> {
    co_return Gio::AppInfo::launch_default_for_uri(uri);
  };
  deps.isTester = [&settings = services.settings](const std::optional<std::string>& email) {
    // The view points into *email and is good only for this call; an unset e-mail is passed on as
    // unset.
    return isTester(email ? std::optional<std::string_view>(*email) : std::nullopt, settings);
  };
  deps.versionName = std::string(desktop::appVersion());
  deps.buildNumber = std::string(desktop::appBuildNumber());
  // Points at storage in the services, which is why a set-up outlives the screen that began it.
  deps.pending = &services.profile.pendingTotp;
  // A managed widget belongs to the container it is added to, so the caller has to put it into
  // one.
  return Gtk::make_managed<ProfileScreen>(
      std::move(deps),
      ProfileRoutes{
          .chatProfile = [&services] { return makeEditProfileScreen(services); },
          .notifications = [&services] { return makeNotificationSettingsScreen(services); }});
}

Gtk::Widget* makeEditProfileScreen(AppServices& services) {
  EditProfileModel::Dependencies deps;
  deps.profiles = &services.profile.chatProfiles;
  deps.timers = &services.timers;
  // The e-mail is moved into accountGender()'s own parameter, which lives as long as its task, so
  // it is still there after the wait.
  deps.accountGender = [&cloud = services.cloud](std::string email) {
    return accountGender(cloud, std::move(email));
  };
  return Gtk::make_managed<EditProfileScreen>(std::move(deps), services.profile.http,
                                              pictureChooser());
}

Gtk::Widget* makeNotificationSettingsScreen(AppServices& services) {
  return Gtk::make_managed<NotificationSettingsScreen>(services.profile.notifications);
}

Gtk::Widget* makeViewProfileScreen(AppServices& services, std::string userId) {
  return Gtk::make_managed<ViewProfileScreen>(
      std::move(userId), services.profile.chatProfiles, services.profile.http,
      [&services] { return makeEditProfileScreen(services); });
}

}  // namespace ov
