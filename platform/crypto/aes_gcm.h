#pragma once

#include <cstddef>

#include "platform/crypto/bytes.h"

namespace ov::crypto {

inline constexpr std::size_t kAesGcmKeySize = 32;
inline constexpr std::size_t kAesGcmIvSize = 12;
inline constexpr std::size_t kAesGcmTagSize = 16;

struct Sealed {
  Bytes ciphertext;  // as long as the plaintext
  Bytes tag;         // kAesGcmTagSize bytes
};

// AES-256 in GCM mode with a 12-byte IV and a 16-byte tag; `aad` is authenticated, not encrypted.
// Never reuse an IV with the same key. Wrong key or IV sizes throw CryptoError.
Sealed aesGcmEncrypt(ByteView key, ByteView iv, ByteView plaintext, ByteView aad = {});

// Throws CryptoError when the tag does not verify (altered data, wrong key, IV or AAD); no
// plaintext is returned then.
Bytes aesGcmDecrypt(ByteView key, ByteView iv, ByteView ciphertext, ByteView tag,
                    ByteView aad = {});

}  // namespace ov::crypto
