#include "platform/crypto/hmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>

#include "platform/crypto/crypto_error.h"

namespace ov::crypto {

Bytes hmacSha256(ByteView key, ByteView data) {
  if (key.size() > INT_MAX)
    throw CryptoError("HMAC key too long");
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  // OpenSSL rejects a null key pointer even with length 0.
  static const std::uint8_t kEmpty = 0;
  const std::uint8_t* keyData = key.empty() ? &kEmpty : key.data();
  if (!HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()), data.data(), data.size(),
            out.data(), &size)) {
    throw CryptoError("HMAC-SHA256 failed");
  }
  out.resize(size);
  return out;
}

}  // namespace ov::crypto
