#pragma once

#include <stdexcept>
#include <string>

namespace ov::upload {

// The upload feature's user-facing error: what() is the text shown, with no prefix.
class WgsUploadException : public std::runtime_error {
 public:
  explicit WgsUploadException(const std::string& message) : std::runtime_error(message) {}
};

// A local file that ended before the bytes the upload expects (a permanent failure).
class FileEndedEarly : public std::runtime_error {
 public:
  FileEndedEarly() : std::runtime_error("File ended early") {}
};

}  // namespace ov::upload
