#pragma once

#include <string>

#include "app/account_details_sections.h"

namespace Gtk {
class Widget;
}

namespace ov {

// The report screen the hub opens for a legacy panel tile, as a new managed widget; nullptr for
// panels whose view is not built yet.
Gtk::Widget* makeLegacyReportScreen(const LegacyScreenConfig& config, const std::string& custID);

}  // namespace ov
