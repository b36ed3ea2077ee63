#pragma once

#include <stdexcept>

#include "platform/error/error.h"

namespace ov::crypto {

// A failed cryptographic operation or undecodable input (bad Base64, a tag that does not verify).
class CryptoError : public ov::Error {
 public:
  using ov::Error::Error;
};

}  // namespace ov::crypto
