#include "platform/crypto/hasher.h"

#include <openssl/evp.h>

#include "platform/crypto/crypto_error.h"

namespace ov::crypto {
namespace {

const EVP_MD* digestOf(Hasher::Algorithm algorithm) {
  return algorithm == Hasher::Algorithm::md5 ? EVP_md5() : EVP_sha256();
}

}  // namespace

Hasher::Hasher(Algorithm algorithm)
    : algorithm_(algorithm), context_(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
  if (!context_)
    throw CryptoError("Could not create a digest context");
  start();
}

Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;
Hasher::~Hasher() = default;

void Hasher::start() {
  if (EVP_DigestInit_ex(context_.get(), digestOf(algorithm_), nullptr) != 1) {
    throw CryptoError("Could not start the digest");
  }
}

void Hasher::update(ByteView chunk) {
  if (chunk.empty())
    return;
  if (EVP_DigestUpdate(context_.get(), chunk.data(), chunk.size()) != 1) {
    throw CryptoError("Could not update the digest");
  }
}

Bytes Hasher::finish() {
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_.get(), out.data(), &size) != 1) {
    throw CryptoError("Could not finish the digest");
  }
  out.resize(size);
  start();
  return out;
}

Bytes md5(ByteView data) {
  Hasher hasher(Hasher::Algorithm::md5);
  hasher.update(data);
  return hasher.finish();
}

Bytes sha256(ByteView data) {
  Hasher hasher(Hasher::Algorithm::sha256);
  hasher.update(data);
  return hasher.finish();
}

}  // namespace ov::crypto
