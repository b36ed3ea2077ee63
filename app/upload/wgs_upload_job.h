#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/json/json_text.h"

namespace ov::upload {

inline constexpr std::int64_t kMaxUploadParts = 10000;

// The upload in hand, kept in the preferences so that it survives a restart.
struct WgsUploadJob {
  std::string custID;
  std::string path;
  std::string fileName;
  std::string format;
  std::int64_t sizeBytes = 0;
  std::int64_t mtimeMs = 0;
  std::int64_t partSize = 0;
  std::int64_t totalParts = 0;
  std::map<std::int64_t, std::string> etags;  // part number -> ETag as the server sent it

  std::int64_t partOffset(std::int64_t n) const { return partSize * (n - 1); }
  std::int64_t partLength(std::int64_t n) const {
    return n < totalParts ? partSize : sizeBytes - partSize * (totalParts - 1);
  }
  std::int64_t storedBytes() const;

  json::Json toJson() const;
  // Throws std::invalid_argument when a key is missing or has another type.
  static WgsUploadJob fromJson(const json::Json& value);
};

// Whether the server's part plan covers a file of `sizeBytes`: every part 1..partSize bytes and
// at most 10,000 of them. Returns the problem, or nothing.
std::optional<std::string> checkUploadPlan(std::int64_t sizeBytes, std::int64_t partSize,
                                           std::int64_t totalParts);

}  // namespace ov::upload
