#include "cloud/auth/srp_math.h"

#include <openssl/bn.h>

#include <array>
#include <ctime>

#include "platform/crypto/base64.h"
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/hmac.h"
#include "platform/crypto/random.h"

namespace ov::cloud {
namespace {

constexpr std::string_view kN =
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404"
    "DD"
    "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7"
    "ED"
    "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF"
    "5F"
    "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE"
    "3B"
    "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA05"
    "10"
    "15728E5A8AAAC42DAD33170D04507A33A85521ABDF1CBA64ECFB850458DBEF0A8AEA71575D060C7DB3970F85A6E1E4"
    "C7"
    "ABF5AE8CDB0933D71E8C94E04A25619DCEE3D2261AD2EE6BF12FFA06D98A0864D87602733EC86A64521F2B18177B20"
    "0C"
    "BBE117577A615D6C770988C0BAD946E208E24FA074E5AB3143DB5BFCE0FD108E4B82D120A93AD2CAFFFFFFFFFFFFFF"
    "FF";
constexpr std::string_view kInfo = "Caldera Derived Key";

struct CtxFree {
  void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};

BIGNUM* fromHex(std::string_view hex) {
  BIGNUM* n = nullptr;
  const std::string text(hex.empty() ? "0" : hex);
  if (BN_hex2bn(&n, text.c_str()) != static_cast<int>(text.size())) {
    BN_free(n);
    throw SrpError("not a hexadecimal number");
  }
  return n;
}

BIGNUM* fromBytes(crypto::ByteView bytes) {
  return BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

std::string toHex(const BIGNUM* n) {
  char* raw = BN_bn2hex(n);
  std::string hex(raw);
  OPENSSL_free(raw);
  for (char& c : hex) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex;
}

crypto::Bytes padded(const BIGNUM* n) {
  return crypto::hexDecode(SrpMath::padHex(toHex(n)));
}

crypto::Bytes concat(crypto::ByteView a, crypto::ByteView b) {
  crypto::Bytes out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

const BIGNUM* groupN() {
  static const BIGNUM* n = fromHex(kN);
  return n;
}

const BIGNUM* generator() {
  static const BIGNUM* g = [] {
    BIGNUM* two = BN_new();
    BN_set_word(two, 2);
    return two;
  }();
  return g;
}

// k = H(padHex(N) || padHex(g))
const BIGNUM* multiplier() {
  static const BIGNUM* k = [] {
    const crypto::Bytes digest = crypto::sha256(concat(padded(groupN()), padded(generator())));
    return fromBytes(digest);
  }();
  return k;
}

}  // namespace

void SrpMath::BnFree::operator()(bignum_st* n) const {
  BN_clear_free(n);
}

SrpMath::SrpMath(std::string poolName) : SrpMath(std::move(poolName), crypto::randomBytes(128)) {}

SrpMath::SrpMath(std::string poolName, crypto::ByteView privateA)
    : poolName_(std::move(poolName)), a_(fromBytes(privateA)), publicA_(BN_new()) {
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  BN_mod_exp(publicA_.get(), generator(), a_.get(), groupN(), ctx.get());
  if (BN_is_zero(publicA_.get())) {
    throw SrpError("SRP_A is 0 modulo N");
  }
}

SrpMath::~SrpMath() = default;

std::string SrpMath::publicA() const {
  return toHex(publicA_.get());
}

crypto::Bytes SrpMath::passwordAuthenticationKey(std::string_view userIdForSrp,
                                                 std::string_view password,
                                                 std::string_view saltHex,
                                                 std::string_view serverBHex) const {
  std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
  const Bn b(fromHex(serverBHex));
  const Bn bModN(BN_new());
  BN_mod(bModN.get(), b.get(), groupN(), ctx.get());
  if (BN_is_zero(bModN.get())) {
    throw SrpError("SRP_B is 0 modulo N");
  }

  const Bn u(fromBytes(crypto::sha256(concat(padded(publicA_.get()), padded(b.get())))));
  if (BN_is_zero(u.get())) {
    throw SrpError("the scrambling value u is 0");
  }

  std::string identity = poolName_;
  identity.append(userIdForSrp).append(":").append(password);
  crypto::Bytes inner = crypto::sha256(crypto::asBytes(identity));
  const Bn x(fromBytes(crypto::sha256(concat(crypto::hexDecode(padHex(saltHex)), inner))));
  std::fill(identity.begin(), identity.end(), '\0');
  std::fill(inner.begin(), inner.end(), 0);

  // S = (B - k * g^x) ^ (a + u * x) mod N
  const Bn gx(BN_new());
  BN_mod_exp(gx.get(), generator(), x.get(), groupN(), ctx.get());
  const Bn kgx(BN_new());
  BN_mod_mul(kgx.get(), multiplier(), gx.get(), groupN(), ctx.get());
  const Bn base(BN_new());
  BN_mod_sub(base.get(), b.get(), kgx.get(), groupN(), ctx.get());
  const Bn exponent(BN_new());
  BN_mul(exponent.get(), u.get(), x.get(), ctx.get());
  BN_add(exponent.get(), exponent.get(), a_.get());
  const Bn s(BN_new());
  BN_mod_exp(s.get(), base.get(), exponent.get(), groupN(), ctx.get());

  // HKDF-SHA256, one block: extract with salt padHex(u), expand with the info and 0x01.
  const crypto::Bytes prk = crypto::hmacSha256(padded(u.get()), padded(s.get()));
  crypto::Bytes info(kInfo.begin(), kInfo.end());
  info.push_back(0x01);
  crypto::Bytes okm = crypto::hmacSha256(prk, info);
  okm.resize(16);
  return okm;
}

std::string SrpMath::claimSignature(crypto::ByteView key, std::string_view userIdForSrp,
                                    std::string_view secretBlockBase64,
                                    std::string_view timestamp) const {
  crypto::Bytes message(poolName_.begin(), poolName_.end());
  message.insert(message.end(), userIdForSrp.begin(), userIdForSrp.end());
  const crypto::Bytes block = crypto::base64Decode(secretBlockBase64);
  message.insert(message.end(), block.begin(), block.end());
  message.insert(message.end(), timestamp.begin(), timestamp.end());
  return crypto::base64Encode(crypto::hmacSha256(key, message));
}

std::string SrpMath::timestamp(std::chrono::system_clock::time_point time) {
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s %s %d %02d:%02d:%02d UTC %d", kDays.at(utc.tm_wday),
                kMonths.at(utc.tm_mon), utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                utc.tm_year + 1900);
  return buffer;
}

std::string SrpMath::padHex(std::string_view hex) {
  std::string out;
  for (char c : hex) {
    out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (out.empty()) {
    out = "0";
  }
  if (out.size() % 2 == 1) {
    out.insert(out.begin(), '0');
  } else if (out.front() >= '8') {
    out.insert(0, "00");
  }
  return out;
}

}  // namespace ov::cloud
