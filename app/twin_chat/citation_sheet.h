#pragma once

#include <functional>
#include <optional>

#include "app/twin_chat/chat_records.h"

namespace Gtk {
class Widget;
}

namespace ov {

class AppLocalizations;

// Where a cited row comes from, with a button that opens the cited report as a new page (when
// there is a report screen for it). A dialog at least 600 wide windows, else a bottom sheet.
void showCitationSheet(Gtk::Widget& anchor, const AppLocalizations& texts,
                       const std::optional<ChatCitation>& citation,
                       std::function<Gtk::Widget*()> openReport);

}  // namespace ov
