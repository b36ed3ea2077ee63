#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/genome_explorer/genome_link_target.h"

namespace ov {

// Makes a new report screen (a managed widget) of a panel the explorer may open without the
// hub's map: "hormone", "histamineV2", "skincareV2" and "pinnacor".
using NewReportScreen = std::function<Gtk::Widget*(std::string_view id, const std::string& custID,
                                                   const std::string& accountType)>;

// The screen that shows a source's panel: the hub's, else a new one for the four panels above;
// an empty builder for any other id.
ReportScreenBuilder reportScreenFor(std::string_view id, const std::string& custID,
                                    const std::string& accountType, const ReportScreens& screens,
                                    const NewReportScreen& makeNew);

}  // namespace ov
