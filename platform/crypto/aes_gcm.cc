#include "platform/crypto/aes_gcm.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/crypto/crypto_error.h"

namespace ov::crypto {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

enum class Direction { encrypt, decrypt };

void check(bool ok, const char* what) {
  if (!ok)
    throw CryptoError(std::string("AES-256-GCM: ") + what);
}

CipherContext start(Direction direction, ByteView key, ByteView iv, ByteView aad) {
  check(key.size() == kAesGcmKeySize, "the key must be 32 bytes");
  check(iv.size() == kAesGcmIvSize, "the IV must be 12 bytes");
  CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  check(context != nullptr, "could not create a cipher context");
  const int enc = direction == Direction::encrypt ? 1 : 0;
  check(
      EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data(), enc) == 1,
      "could not start");
  int unused = 0;
  for (std::size_t done = 0; done < aad.size();) {
    const int chunk = static_cast<int>(std::min<std::size_t>(aad.size() - done, INT_MAX));
    check(EVP_CipherUpdate(context.get(), nullptr, &unused, aad.data() + done, chunk) == 1,
          "could not add the associated data");
    done += static_cast<std::size_t>(chunk);
  }
  return context;
}

Bytes run(EVP_CIPHER_CTX* context, ByteView input) {
  Bytes out(input.size());
  for (std::size_t done = 0; done < input.size();) {
    const int chunk = static_cast<int>(std::min<std::size_t>(input.size() - done, INT_MAX));
    int written = 0;
    check(EVP_CipherUpdate(context, out.data() + done, &written, input.data() + done, chunk) == 1,
          "could not process the data");
    done += static_cast<std::size_t>(written);
  }
  return out;
}

}  // namespace

Sealed aesGcmEncrypt(ByteView key, ByteView iv, ByteView plaintext, ByteView aad) {
  CipherContext context = start(Direction::encrypt, key, iv, aad);
  Sealed sealed{run(context.get(), plaintext), Bytes(kAesGcmTagSize)};
  std::uint8_t rest[kAesGcmTagSize];  // GCM writes nothing here; OpenSSL wants a buffer anyway
  int written = 0;
  check(EVP_EncryptFinal_ex(context.get(), rest, &written) == 1, "could not finish");
  check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagSize,
                            sealed.tag.data()) == 1,
        "could not read the tag");
  return sealed;
}

Bytes aesGcmDecrypt(ByteView key, ByteView iv, ByteView ciphertext, ByteView tag, ByteView aad) {
  check(tag.size() == kAesGcmTagSize, "the tag must be 16 bytes");
  CipherContext context = start(Direction::decrypt, key, iv, aad);
  Bytes plain = run(context.get(), ciphertext);
  check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagSize,
                            const_cast<std::uint8_t*>(tag.data())) == 1,
        "could not set the tag");
  std::uint8_t rest[kAesGcmTagSize];
  int written = 0;
  if (EVP_DecryptFinal_ex(context.get(), rest, &written) != 1) {
    OPENSSL_cleanse(plain.data(), plain.size());
    throw CryptoError("AES-256-GCM: the message failed authentication");
  }
  return plain;
}

}  // namespace ov::crypto
