#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov::ui {

// How the confirm button looks: a text button like cancel, or a filled one.
enum class ConfirmStyle { text, filled };

struct ConfirmTexts {
  std::string title;
  std::string text;
  std::string cancelLabel = "Cancel";
  std::string confirmLabel;
  std::string name;  // the dialog content's widget name, for tests; empty: "confirm-dialog"
  ConfirmStyle confirmStyle = ConfirmStyle::text;
};

// A modal question with two buttons over the window of `anchor`; the cancel button has the focus.
// Answers true for the confirm button, false for cancel, none when dismissed (Escape, a click
// outside).
async::Task<std::optional<bool>> askToConfirm(Gtk::Widget& anchor, ConfirmTexts texts);

}  // namespace ov::ui
