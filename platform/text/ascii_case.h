#pragma once

#include <string>
#include <string_view>

namespace ov::text {

// Only A-Z and a-z change; every other byte (UTF-8 included) stays as it is.
std::string asciiUpperCase(std::string_view text);
std::string asciiLowerCase(std::string_view text);

}  // namespace ov::text
