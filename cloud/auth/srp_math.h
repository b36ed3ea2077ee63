#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/crypto/bytes.h"
#include "platform/error/error.h"

struct bignum_st;

namespace ov::cloud {

// A server value that would make the proof worthless (B or u congruent to 0 modulo N).
class SrpError : public ov::Error {
 public:
  using ov::Error::Error;
};

// The client half of the user pool's SRP-6a variant: 3072-bit group, g = 2, SHA-256, the key
// derived with HKDF-SHA256 and the info "Caldera Derived Key". One instance per sign-in attempt.
class SrpMath {
 public:
  // `poolName` is the part of the user pool id after "_". `privateA` is the secret exponent a,
  // big-endian; 128 random bytes unless a test gives one.
  explicit SrpMath(std::string poolName);
  SrpMath(std::string poolName, crypto::ByteView privateA);
  ~SrpMath();
  SrpMath(const SrpMath&) = delete;
  SrpMath& operator=(const SrpMath&) = delete;

  // SRP_A: g^a mod N in lower-case hex.
  std::string publicA() const;

  // The 16-byte key both sides share, from the challenge's SALT and SRP_B (hex).
  crypto::Bytes passwordAuthenticationKey(std::string_view userIdForSrp, std::string_view password,
                                          std::string_view saltHex,
                                          std::string_view serverBHex) const;

  // PASSWORD_CLAIM_SIGNATURE: Base64 HMAC over pool name, user id, secret block and time stamp.
  std::string claimSignature(crypto::ByteView key, std::string_view userIdForSrp,
                             std::string_view secretBlockBase64, std::string_view timestamp) const;

  // The service's TIMESTAMP form, in UTC: "Mon Jun 5 07:00:00 UTC 2017" (the day not zero-padded).
  static std::string timestamp(std::chrono::system_clock::time_point time);

  // Even-length hex of the two's complement form (as Java's BigInteger.toByteArray()).
  static std::string padHex(std::string_view hex);

 private:
  struct BnFree {
    void operator()(bignum_st* n) const;
  };
  using Bn = std::unique_ptr<bignum_st, BnFree>;

  std::string poolName_;
  Bn a_;
  Bn publicA_;
};

}  // namespace ov::cloud
