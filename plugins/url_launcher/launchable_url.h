#pragma once

#include <optional>
#include <string>

namespace ov::plugins {

// The lower-case scheme of a well-formed http, https (with a host) or mailto address; nothing for
// any other address, so no file, script or custom scheme ever reaches the desktop.
std::optional<std::string> launchableScheme(const std::string& url);

}  // namespace ov::plugins
