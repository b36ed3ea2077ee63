#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace ov::desktop {

// The desktop clipboard (the one Ctrl+C / Ctrl+V use). GTK must be initialised.
void copyText(std::string_view text);
// The clipboard's text, or none when it holds no text.
ov::async::Task<std::optional<std::string>> clipboardText();

}  // namespace ov::desktop
