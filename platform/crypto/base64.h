#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"

namespace ov::crypto {

enum class Padding { include, omit };

// RFC 4648 Base64 (alphabet "+/") and Base64url (alphabet "-_").
std::string base64Encode(ByteView bytes);
std::string base64UrlEncode(ByteView bytes, Padding padding = Padding::include);

// Padding may be left out; when present it must be right. A character outside the alphabet
// (white space included) or an impossible length throws CryptoError naming the position.
Bytes base64Decode(std::string_view text);
Bytes base64UrlDecode(std::string_view text);

}  // namespace ov::crypto
