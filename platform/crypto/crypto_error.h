#pragma once

#include <stdexcept>

namespace ov::crypto {

// A failed cryptographic operation or undecodable input (bad Base64, a tag that does not verify).
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ov::crypto
