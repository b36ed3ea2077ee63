#pragma once

#include <string>

#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov {
namespace desktop {
class Launcher;
}

// Opens a web page in the browser of `launcher` (which outlives the task), else inside the
// application; a message at the bottom of the window when neither can.
async::Task<void> openUrl(const desktop::Launcher& launcher, Gtk::Widget& context, std::string url);

}  // namespace ov
