#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::upload {

// The upload feature's user-facing error: what() is the text shown, with no prefix.
class WgsUploadException : public ov::Error {
 public:
  explicit WgsUploadException(const std::string& message) : ov::Error(message) {}
};

// A local file that ended before the bytes the upload expects (a permanent failure).
class FileEndedEarly : public ov::Error {
 public:
  FileEndedEarly() : ov::Error("File ended early") {}
};

}  // namespace ov::upload
