#pragma once

#include <filesystem>
#include <string_view>

namespace ov::desktop {

// `fileName` in `folder`, or, when a file of that name is there, the first free one of
// "name (2).ext", "name (3).ext", ...: a saved file never replaces another.
std::filesystem::path unusedFilePath(const std::filesystem::path& folder,
                                     std::string_view fileName);

}  // namespace ov::desktop
