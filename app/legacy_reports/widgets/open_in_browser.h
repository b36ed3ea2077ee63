#pragma once

#include <string>

#include "platform/async/task.h"

namespace ov {

// Opens a web address in the desktop's browser; a failure is only logged, since a report view
// shows nothing of it.
async::Task<void> openInBrowser(std::string url);

}  // namespace ov
