#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov {

class AppLocalizations;

// The rename dialog: the current title, all of it selected; "Save" only while the trimmed text
// is not empty. Answers the trimmed title, none when closed without saving.
async::Task<std::optional<std::string>> askConversationTitle(Gtk::Widget& anchor,
                                                             const AppLocalizations& texts,
                                                             std::string initial);

// The feedback dialog of a thumbs-down: the comment exactly as typed (possibly empty), none when
// closed without sending.
async::Task<std::optional<std::string>> askAnswerFeedback(Gtk::Widget& anchor,
                                                          const AppLocalizations& texts);

}  // namespace ov
