#pragma once

#include <memory>

#include "platform/crypto/bytes.h"

struct evp_md_ctx_st;

namespace ov::crypto {

// An incremental message digest: feed chunks with update(), read the digest with finish().
// finish() starts the hasher over, so one instance can hash several messages in turn.
class Hasher {
 public:
  enum class Algorithm { md5, sha256 };

  explicit Hasher(Algorithm algorithm);
  Hasher(Hasher&&) noexcept;
  Hasher& operator=(Hasher&&) noexcept;
  ~Hasher();

  void update(ByteView chunk);
  Bytes finish();

 private:
  void start();

  Algorithm algorithm_;
  std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> context_;
};

// One-shot digests: 16 and 32 bytes.
Bytes md5(ByteView data);
Bytes sha256(ByteView data);

}  // namespace ov::crypto
