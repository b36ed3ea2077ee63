#pragma once

#include <string>

#include "platform/async/task.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Opens a web page in the browser, else inside the application; a message at the bottom of the
// window when neither can.
async::Task<void> openUrl(Gtk::Widget& context, std::string url);

}  // namespace ov
