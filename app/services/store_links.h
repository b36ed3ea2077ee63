#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings/installation_settings.h"

namespace ov {

// The web store address of one genome, tagged with where the user came from; `add` names a
// product to put in the basket.
std::string storeUrl(std::string_view custID, std::string_view src,
                     std::optional<std::string_view> add,
                     const settings::InstallationSettings& settings);

// The store's product code of a panel, none for panels the store does not sell.
std::optional<std::string> storeSkuForPanel(std::optional<std::string_view> panel);

}  // namespace ov
