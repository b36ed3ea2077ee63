/*
 * Connects the home screen and its helpers to the cloud client and the application's services. An
 * account read goes from the signed-in email to the Account record under it, and the record's
 * account_data text then yields the genome ids that the pending account sync asks for. The
 * callbacks hold references and raw pointers, so the client and the services must outlive whatever
 * is built here. Registration and sign-out run in a scope of their own, because they may outlast
 * the screen that started them.
 */
#include "app/home/home_cloud.h"

#include <algorithm>
#include <exception>
#include <set>

#include "app/home/home_banner.h"
#include "app/home/home_genome_rows.h"
#include "app/models/account.h"
#include "app/profile/profile_context.h"
#include "app/services/activity_service.h"
#include "app/services/app_services.h"
#include "app/services/forum_switch.h"
#include "app/services/pending_account_sync.h"
#include "app/twin_chat/report_chat_setup.h"
#include "app/watch_link/garmin_service.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/auth/user_attributes.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/task_scope.h"
#include "platform/desktop/app_version.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"

namespace ov {

namespace {

async::TaskScope& backgroundScope() {
  // Lives as long as the process: sign-outs started from a closing screen still finish.
  static auto* scope = new async::TaskScope("HomeCloud");
  return *scope;
}

async::Task<std::optional<std::string>> readEmail(cloud::CloudClient& client) {
  auto read = client.auth().fetchUserAttributes();
  const cloud::UserAttributes attributes = co_await read;
  co_return cloud::attributeValue(attributes, "email");
}

// The email is taken by value so that the coroutine's frame owns it, even if the caller's string
// is gone when the body runs. Refusals and GraphQL errors come back in the result; other
// exceptions reach the caller. No errors, a status other than 401 and found still false mean that
// no Account was decoded.
async::Task<AccountRead> readAccount(cloud::CloudClient& client, std::string email) {
  AccountRead result;
  cloud::GraphQLRequest request =
      cloud::ModelRequests::get(Account::schema(), AccountModelIdentifier(email));
  cloud::GraphQLResponse response;
  bool refused = false;
  try {
    auto query = client.api().query(request);
    response = co_await query;
  } catch (const cloud::AuthException& e) {
    // No session left to refresh: the same as a refused token.
    refused = true;
  }
  if (refused) {
    // The error list stays empty on this path, so the status is the only sign of refusal;
    // currentCustIds tests for it.
    result.httpStatus = 401;
    co_return result;
  }
  result.httpStatus = response.httpStatus;
  for (const auto& error : response.errors)
    result.errors.push_back({error.message, error.errorType});
  // Data that arrives together with errors is not decoded, so found stays false.
  if (response.hasErrors())
    co_return result;
  std::unique_ptr<Model> model = cloud::decodeModel(Account::classType(), request, response);
  // The cast of a null model gives null, so a record that does not exist simply leaves found
  // false.
  if (auto* account = dynamic_cast<Account*>(model.get())) {
    result.found = true;
    result.accountData = account->account_data();
  }
  co_return result;
}

// No value means the ids could not be read; an empty set means the login is known to have none.
// Callers must keep the two apart. A login without an email counts as having none.
async::Task<std::optional<std::set<std::string>>> currentCustIds(cloud::CloudClient& client) {
  std::string failure;
  try {
    auto emailRead = readEmail(client);
    std::optional<std::string> email = co_await emailRead;
    if (!email)
      co_return std::set<std::string>{};
    auto accountRead = readAccount(client, *email);
    AccountRead read = co_await accountRead;
    // Without this test a refused or failed read would look like an account with no genomes.
    if (!read.errors.empty() || read.httpStatus == 401)
      co_return std::nullopt;
    std::set<std::string> ids;
    for (const std::string& id : custIdsOf(genomeRowsFromAccountData(read.accountData)))
      ids.insert(id);
    co_return ids;
  } catch (const std::exception& e) {
    // Must run inside the handler, while the exception is still current, so that a cancelled task
    // is not reported as a failed read.
    async::rethrowIfCancelled();
    // Copied out because the exception object does not outlive the handler.
    failure = e.what();
  }
  log::debugOnly("Could not read accounts for pending upload: " + failure);
  co_return std::nullopt;
}

// Gives the first error's message, or nothing when the record was accepted. An exception from the
// query is not caught here.
async::Task<std::optional<std::string>> sendActivity(cloud::CloudClient& client,
                                                     std::string platform, std::string appVersion) {
  cloud::GraphQLRequest request;
  request.operationName = "RecordActivity";
  request.document =
      "mutation RecordActivity($platform: String, $appVersion: String) { "
      "recordActivity(platform: $platform, appVersion: $appVersion) { day } }";
  request.variables = {{"platform", platform}, {"appVersion", appVersion}};
  auto query = client.api().query(request);
  cloud::GraphQLResponse response = co_await query;
  if (response.hasErrors())
    co_return response.errors.front().message;
  co_return std::nullopt;
}

async::Task<bool> isCurrentUserAdmin(cloud::CloudClient& client) {
  auto read = client.auth().idTokenClaims(true);
  cloud::IdTokenClaims claims = co_await read;
  // The group name must match exactly, including case.
  co_return std::find(claims.groups.begin(), claims.groups.end(), "admins") != claims.groups.end();
}

}  // namespace

async::Task<std::optional<json::Json>> fetchAppConfigData(cloud::CloudClient& client,
                                                          std::string operationName,
                                                          std::string id) {
  cloud::GraphQLRequest request;
  request.operationName = operationName;
  // The operation name becomes part of the query text, so it must be a valid GraphQL name; the id
  // travels as a variable and needs no escaping.
  request.document =
      "query " + operationName + "($id: ID!) { getAppConfig(id: $id) { id message } }";
  request.variables = {{"id", id}};
  request.authorizationMode = cloud::AuthorizationMode::apiKey;
  auto query = client.api().query(request);
  cloud::GraphQLResponse response = co_await query;
  if (response.hasErrors() || response.data.is_null())
    co_return std::nullopt;
  // This is the whole data object, with the record under getAppConfig. That field can itself be
  // null, so callers must check it.
  co_return response.data;
}

std::unique_ptr<ForumAccess> cloudForumAccess(cloud::CloudClient& client, async::Clock& clock,
                                              const settings::InstallationSettings& settings) {
  return std::make_unique<ForumAccess>(
      clock, [&client] { return fetchAppConfigData(client, "GetForumSwitch", "forum"); }, settings);
}

std::unique_ptr<PendingAccountSync> cloudPendingAccountSync(cloud::CloudClient& client,
                                                            prefs::Preferences& preferences,
                                                            async::Clock& clock) {
  return std::make_unique<PendingAccountSync>(preferences, clock,
                                              [&client] { return currentCustIds(client); });
}

std::unique_ptr<ActivityTracker> cloudActivityTracker(cloud::CloudClient& client,
                                                      async::Clock& clock) {
  return std::make_unique<ActivityTracker>(
      clock,
      [&client](std::string platform, std::string appVersion) {
        // This lambda is no coroutine: it moves the strings into sendActivity, whose frame then
        // owns them.
        return sendActivity(client, std::move(platform), std::move(appVersion));
      },
      [] { return std::string(desktop::appVersion()); });
}

// The callbacks capture single services by reference and the pointers are not owning, so the
// result must not be used after the services are gone.
HomeDependencies cloudHomeDependencies(AppServices& services) {
  cloud::CloudClient& client = services.cloud;
  HomeDependencies deps;
  deps.readEmail = [&client] { return readEmail(client); };
  deps.readAccount = [&client](std::string email) { return readAccount(client, std::move(email)); };
  deps.isCurrentUserAdmin = [&client] { return isCurrentUserAdmin(client); };
  deps.watchEnabledFor = [&settings = services.settings](const std::string& email) {
    // The tester list is read on each call, so it is not frozen at the moment the dependencies are
    // made.
    return GarminService::isEnabledFor(email, settings.watchLinkTesters());
  };
  deps.registerUser = [&notifications = services.profile.notifications](const std::string& email) {
    // The service and the email are passed as arguments, not captured: the lambda object is a
    // temporary that dies after this statement, while arguments are kept in the coroutine's frame.
    backgroundScope().spawn(
        [](NotificationService& service, std::string email) -> async::Task<void> {
          auto registering = service.registerForPushNotifications(std::move(email));
          co_await registering;
        }(notifications, email));
  };
  deps.signInAgain = [&client] { backgroundScope().spawn(client.auth().signOut()); };
  // This lambda is itself a coroutine and its capture stays in the lambda object, so the stored
  // callback must stay alive until the task has finished.
  deps.loadReportChatStatus = [&beta = services.reportChat.beta()]() -> async::Task<void> {
    auto loading = beta.load();
    co_await loading;
  };
  deps.countAlmanix = [&assets = services.assets] {
    // The asset is read at each call, and a list that is not an array throws out of this callback.
    return almanixEntryCount(assets.readJson(kAlmanixListAsset));
  };
  deps.activity = &services.activity;
  deps.startActivityRecord = [&tracker = services.activity] { tracker.start(); };
  deps.pendingSync = &services.pendingSync;
  deps.forumAccess = &services.forumAccess;
  deps.clock = &services.clock;
  deps.settings = &services.settings;
  deps.assets = &services.assets;
  deps.chatPolicyAccepted = [&preferences = services.preferences] {
    // A preference that was never set counts as not accepted.
    return preferences.getBool("chatPolicyAccepted").value_or(false);
  };
  return deps;
}

}  // namespace ov
