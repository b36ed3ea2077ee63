#include "app/home/home_cloud.h"

#include <algorithm>
#include <exception>
#include <set>

#include "app/home/home_banner.h"
#include "app/home/home_genome_rows.h"
#include "app/models/account.h"
#include "app/services/activity_service.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "cloud/auth/auth_exception.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/errors.h"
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

async::Task<std::optional<std::string>> readEmail() {
  auto read = cloud::CloudClient::instance().auth().fetchUserAttributes();
  cloud::UserAttributes attributes = co_await read;
  for (const auto& [key, value] : attributes) {
    if (key == "email")
      co_return value;
  }
  co_return std::nullopt;
}

async::Task<AccountRead> readAccount(std::string email) {
  AccountRead result;
  cloud::GraphQLRequest request =
      cloud::ModelRequests::get(Account::schema(), AccountModelIdentifier(email));
  cloud::GraphQLResponse response;
  bool refused = false;
  try {
    auto query = cloud::CloudClient::instance().api().query(request);
    response = co_await query;
  } catch (const cloud::AuthException& e) {
    // No session left to refresh: the same as a refused token.
    refused = true;
  }
  if (refused) {
    result.httpStatus = 401;
    co_return result;
  }
  result.httpStatus = response.httpStatus;
  for (const auto& error : response.errors)
    result.errors.push_back({error.message, error.errorType});
  if (response.hasErrors())
    co_return result;
  std::unique_ptr<Model> model = cloud::decodeModel(Account::classType(), request, response);
  if (auto* account = dynamic_cast<Account*>(model.get())) {
    result.found = true;
    result.accountData = account->account_data();
  }
  co_return result;
}

async::Task<std::optional<std::set<std::string>>> currentCustIds() {
  std::string failure;
  try {
    auto emailRead = readEmail();
    std::optional<std::string> email = co_await emailRead;
    if (!email)
      co_return std::set<std::string>{};
    auto accountRead = readAccount(*email);
    AccountRead read = co_await accountRead;
    if (!read.errors.empty() || read.httpStatus == 401)
      co_return std::nullopt;
    std::set<std::string> ids;
    for (const std::string& id : custIdsOf(genomeRowsFromAccountData(read.accountData)))
      ids.insert(id);
    co_return ids;
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  log::debugOnly("Could not read accounts for pending upload: " + failure);
  co_return std::nullopt;
}

async::Task<std::optional<std::string>> sendActivity(std::string platform, std::string appVersion) {
  cloud::GraphQLRequest request;
  request.operationName = "RecordActivity";
  request.document =
      "mutation RecordActivity($platform: String, $appVersion: String) { "
      "recordActivity(platform: $platform, appVersion: $appVersion) { day } }";
  request.variables = {{"platform", platform}, {"appVersion", appVersion}};
  auto query = cloud::CloudClient::instance().api().query(request);
  cloud::GraphQLResponse response = co_await query;
  if (response.hasErrors())
    co_return response.errors.front().message;
  co_return std::nullopt;
}

async::Task<bool> isCurrentUserAdmin() {
  auto read = cloud::CloudClient::instance().auth().idTokenClaims(true);
  cloud::IdTokenClaims claims = co_await read;
  co_return std::find(claims.groups.begin(), claims.groups.end(), "admins") != claims.groups.end();
}

}  // namespace

async::Task<std::optional<json::Json>> fetchAppConfigData(std::string operationName,
                                                          std::string id) {
  cloud::GraphQLRequest request;
  request.operationName = operationName;
  request.document =
      "query " + operationName + "($id: ID!) { getAppConfig(id: $id) { id message } }";
  request.variables = {{"id", id}};
  request.authorizationMode = cloud::AuthorizationMode::apiKey;
  auto query = cloud::CloudClient::instance().api().query(request);
  cloud::GraphQLResponse response = co_await query;
  if (response.hasErrors() || response.data.is_null())
    co_return std::nullopt;
  co_return response.data;
}

void installCloudHomeServices() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  auto& clock = async::Clock::instance();
  ForumAccess::setInstance(std::make_unique<ForumAccess>(
      clock, [] { return fetchAppConfigData("GetForumSwitch", "forum"); }));
  PendingAccountSync::setInstance(
      std::make_unique<PendingAccountSync>(prefs::Preferences::instance(), clock, currentCustIds));
  ActivityTracker::setInstance(std::make_unique<ActivityTracker>(
      clock, sendActivity, [] { return std::string(desktop::appVersion()); }));
}

HomeDependencies cloudHomeDependencies() {
  installCloudHomeServices();
  HomeDependencies deps;
  deps.readEmail = readEmail;
  deps.readAccount = readAccount;
  deps.isCurrentUserAdmin = isCurrentUserAdmin;
  deps.watchEnabledFor = [](const std::string& email) {
    return settings::InstallationSettings::instance().watchLinkTesters().contains(email);
  };
  deps.signInAgain = [] {
    backgroundScope().spawn(cloud::CloudClient::instance().auth().signOut());
  };
  deps.countAlmanix = [] {
    return almanixEntryCount(assets::AssetBundle::instance().readJson(kAlmanixListAsset));
  };
  deps.startActivityRecord = [] { ActivityTracker::instance().start(); };
  deps.pendingSync = &PendingAccountSync::instance();
  deps.forumAccess = &ForumAccess::instance();
  deps.clock = &async::Clock::instance();
  return deps;
}

}  // namespace ov
