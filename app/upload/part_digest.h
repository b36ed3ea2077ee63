#pragma once

#include <mutex>
#include <string>

#include "platform/crypto/hasher.h"
#include "platform/http/request.h"

namespace ov::upload {

// The MD5 of a part's bytes as they are read for sending.
class PartDigest : public http::ChunkObserver {
 public:
  void onChunk(const char* data, std::size_t size) override;
  // 32 lower-case hexadecimal digits of what was seen so far.
  std::string hex();

 private:
  std::mutex mutex_;
  crypto::Hasher hasher_{crypto::Hasher::Algorithm::md5};
};

}  // namespace ov::upload
