#pragma once

#include "platform/crypto/bytes.h"

namespace ov::crypto {

// HMAC with SHA-256 (RFC 2104): 32 bytes.
Bytes hmacSha256(ByteView key, ByteView data);

}  // namespace ov::crypto
