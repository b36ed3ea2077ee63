#include "app/upload/upload_text.h"

#include "platform/text/number_format.h"

namespace ov::upload {

std::string formatBytes(double bytes) {
  static const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 1024 && unit < 4) {
    bytes /= 1024;
    ++unit;
  }
  return text::formatFixed(bytes, unit == 0 ? 0 : 1) + " " + kUnits[unit];
}

std::string formatDuration(std::chrono::seconds duration) {
  std::int64_t seconds = duration.count();
  if (seconds < 60)
    return std::to_string(seconds) + " s";
  if (seconds < 3600)
    return std::to_string(seconds / 60) + " min";
  return std::to_string(seconds / 3600) + " h " + std::to_string(seconds % 3600 / 60) + " min";
}

}  // namespace ov::upload
