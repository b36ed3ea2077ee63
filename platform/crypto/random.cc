#include "platform/crypto/random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

namespace ov::crypto {

Bytes randomBytes(std::size_t count) {
  Bytes out(count);
  std::size_t done = 0;
  while (done < count) {
    const int chunk = static_cast<int>(std::min<std::size_t>(count - done, INT_MAX));
    if (RAND_bytes(out.data() + done, chunk) != 1) {
      throw CryptoError("The secure random generator failed");
    }
    done += static_cast<std::size_t>(chunk);
  }
  return out;
}

std::string uuidV4() {
  Bytes b = randomBytes(16);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  const std::string h = hexEncode(b);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

}  // namespace ov::crypto
