/*
 * Feeds each chunk to a running MD5 under a mutex, so onChunk() and hex() may be called from
 * different threads.
 */
#include "app/upload/part_digest.h"

#include "platform/crypto/hex.h"

namespace ov::upload {

void PartDigest::onChunk(const char* data, std::size_t size) {
  std::lock_guard lock(mutex_);
  hasher_.update(crypto::ByteView(reinterpret_cast<const std::uint8_t*>(data), size));
}

std::string PartDigest::hex() {
  std::lock_guard lock(mutex_);
  return crypto::hexEncode(hasher_.finish());
}

}  // namespace ov::upload
