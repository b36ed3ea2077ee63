#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ov::upload {

// 512 -> "512 B", 1536 -> "1.5 KB", 53687091200 -> "50.0 GB" (units of 1024, up to TB).
std::string formatBytes(double bytes);
// "42 s", "17 min", "3 h 5 min".
std::string formatDuration(std::chrono::seconds duration);

}  // namespace ov::upload
