#pragma once

#include <optional>
#include <string_view>

#include "platform/settings/installation_settings.h"

namespace ov {

// Features still in trial open only to the installation's allow-lists.
bool isTester(std::optional<std::string_view> email,
              const settings::InstallationSettings& settings);

// Every tester counts as a forum tester.
bool isForumTester(std::optional<std::string_view> email,
                   const settings::InstallationSettings& settings);

}  // namespace ov
