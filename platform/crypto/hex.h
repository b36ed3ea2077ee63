#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace ov::crypto {

// Lower-case hexadecimal, two digits a byte.
std::string hexEncode(ByteView bytes);

// Accepts either case; an odd length or a non-hex character throws CryptoError.
Bytes hexDecode(std::string_view hex);

}  // namespace ov::crypto
