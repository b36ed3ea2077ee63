#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/genome_explorer/genome_link_target.h"
#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Screens of the hub's tools that other parts of the application provide. An empty hook means
// that part is not built yet: its tile opens the page that says so.
struct HubRoutes {
  // The report chat's base address is configured: its tile, its jump and the ask actions.
  std::function<bool()> reportChatConfigured;
  // Loads the report chat's status in the background, for the chat to read later.
  std::function<async::Task<void>()> loadReportChatStatus;
  // The report chat of a genome; it opens cited reports through the map.
  std::function<Gtk::Widget*(const std::string& custID, const ReportScreens& reportScreens,
                             const std::optional<std::string>& panel)>
      reportChat;
  // The genome explorer of the target's genome; it opens reports through the target's map.
  std::function<Gtk::Widget*(const GenomeLinkTarget& target)> genomeExplorer;
};

}  // namespace ov
