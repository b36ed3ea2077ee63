#pragma once

#include <string>
#include <string_view>

namespace ov {

// What a report file is, named by its address's or key's file type ("PDF report", "report data"),
// for messages that must not show where the file lives.
std::string reportFileKind(std::string_view urlOrKey);

}  // namespace ov
