#pragma once

#include <string>

#include "platform/async/task.h"

namespace ov {
namespace desktop {
class Launcher;
}

// Opens a web address in the desktop's browser with `launcher`, which must outlive the task; a
// failure is only logged, since a report view shows nothing of it.
async::Task<void> openInBrowser(const desktop::Launcher& launcher, std::string url);

}  // namespace ov
