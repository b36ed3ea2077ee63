#pragma once

#include <cstddef>
#include <string>

#include "platform/crypto/bytes.h"

namespace ov::crypto {

// `count` bytes from the system's cryptographically secure generator.
Bytes randomBytes(std::size_t count);

// A random (version 4) UUID in its lower-case 8-4-4-4-12 form.
std::string uuidV4();

}  // namespace ov::crypto
