#pragma once

#include <optional>
#include <string>

#include "app/home/home_view_model.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov {

// Installs, once, the process-wide forum switch, pending account sync and activity tracker on
// the configured cloud client.
void installCloudHomeServices();

// The home screen's dependencies on the configured cloud client and the process-wide services.
HomeDependencies cloudHomeDependencies();

// Reads an AppConfig record by id with the public API key: the response's data, none when it had
// errors or no data.
async::Task<std::optional<json::Json>> fetchAppConfigData(std::string operationName,
                                                          std::string id);

}  // namespace ov
