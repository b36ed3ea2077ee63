#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/home/home_view_model.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov {

namespace cloud {
class CloudClient;
}
namespace prefs {
class Preferences;
}
namespace settings {
class InstallationSettings;
}
struct AppServices;

// The forum switch, pending account sync and activity tracker on the cloud client; the composition
// root makes one of each.
std::unique_ptr<ForumAccess> cloudForumAccess(cloud::CloudClient& client, async::Clock& clock,
                                              const settings::InstallationSettings& settings);
std::unique_ptr<PendingAccountSync> cloudPendingAccountSync(cloud::CloudClient& client,
                                                            prefs::Preferences& preferences,
                                                            async::Clock& clock);
std::unique_ptr<ActivityTracker> cloudActivityTracker(cloud::CloudClient& client,
                                                      async::Clock& clock);

// The home screen's dependencies on the cloud client and the application's services.
HomeDependencies cloudHomeDependencies(AppServices& services);

// Reads an AppConfig record by id with the public API key: the response's data, none when it had
// errors or no data.
async::Task<std::optional<json::Json>> fetchAppConfigData(cloud::CloudClient& client,
                                                          std::string operationName,
                                                          std::string id);

}  // namespace ov
