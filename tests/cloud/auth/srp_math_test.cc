/*
 * Checks the client's arithmetic for Cognito's SRP sign-in against stored vectors. A secret a
 * gives the public value A; together with the server's B, the salt and the password it gives a
 * key, and the key signs the secret block and a timestamp. Passing a fixed a to the constructor
 * makes the results repeatable, while leaving it out gives a fresh one. The remaining tests pin
 * down number padding, the timestamp format and the refusal of bad server values.
 */
#include "cloud/auth/srp_math.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/crypto/base64.h"
#include "platform/crypto/hex.h"
#include "tests/support/test_paths.h"

namespace ov::cloud {
namespace {

nlohmann::json vectors() {
  std::ifstream in(testing::testData("vectors/cognito-srp-vectors.json"));
  EXPECT_TRUE(in.is_open());
  return nlohmann::json::parse(in);
}

// a = 1023 bytes of 0x02 followed by 0x00, big-endian.
crypto::Bytes dotnetA() {
  crypto::Bytes a(1024, 0x02);
  a.back() = 0x00;
  return a;
}

TEST(SrpMathTest, PadHexFollowsTwosComplementForm) {
  // An odd number of digits gets a leading 0, and a top digit of 8 or more gets 00, so the number
  // never reads as negative: "80" becomes "0080", while "abc" becomes "0abc" and needs nothing
  // more.
  const std::pair<const char*, const char*> cases[] = {
      {"7F", "7f"}, {"80", "0080"}, {"FF", "00ff"}, {"100", "0100"}, {"abc", "0abc"}, {"0", "00"}};
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(SrpMath::padHex(in), out) << in;
  }
}

TEST(SrpMathTest, PublicAMatchesSotoVector) {
  const auto v = vectors()["soto_SRPTests"];
  // A is g^a mod N and does not depend on the pool name, so that can be empty.
  const SrpMath srp("", crypto::hexDecode(v["a_hex"].get<std::string>()));
  EXPECT_EQ(srp.publicA(), v["expected_A_hex"].get<std::string>());
}

TEST(SrpMathTest, KeyMatchesSotoVector) {
  const auto v = vectors()["soto_SRPTests"];
  // The pool name is empty because the vector gives pool and user already joined as
  // "poolidtestuser". The two are hashed back to back, so the result is the same.
  const SrpMath srp("", crypto::hexDecode(v["a_hex"].get<std::string>()));
  const crypto::Bytes key = srp.passwordAuthenticationKey(
      "poolidtestuser", v["password"].get<std::string>(), v["salt_hex"].get<std::string>(),
      v["B_hex"].get<std::string>());
  EXPECT_EQ(crypto::hexEncode(key), v["expected_key_hex"].get<std::string>());
}

TEST(SrpMathTest, KeyMatchesDotnetVector) {
  const auto v = vectors()["dotnet_GetPasswordAuthenticationKey"];
  const SrpMath srp(v["poolName"].get<std::string>(), dotnetA());
  const crypto::Bytes key = srp.passwordAuthenticationKey(
      v["username"].get<std::string>(), v["password"].get<std::string>(),
      v["salt_hex"].get<std::string>(), v["B_hex"].get<std::string>());
  EXPECT_EQ(crypto::base64Encode(key), v["expected_key_base64"].get<std::string>());
}

TEST(SrpMathTest, ClaimSignatureMatchesDotnetVector) {
  const auto v = vectors()["dotnet_AuthenticateUser_claim"];
  const SrpMath srp(v["poolName"].get<std::string>(), dotnetA());
  const crypto::Bytes key = srp.passwordAuthenticationKey(
      v["username"].get<std::string>(), v["password"].get<std::string>(),
      v["salt_hex"].get<std::string>(), v["B_hex"].get<std::string>());
  // 2017-06-15 07:00:00 UTC
  const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(1497510000));
  const std::string stamp = SrpMath::timestamp(time);
  EXPECT_EQ(stamp,
            v["timestamp_that_reproduces_expected_claim_derived_locally"].get<std::string>());
  // The signature covers the timestamp as text, so the very string that was signed has to be used,
  // not one formatted again later.
  EXPECT_EQ(srp.claimSignature(key, v["username"].get<std::string>(),
                               v["secret_block_base64"].get<std::string>(), stamp),
            v["expected_claim_base64"].get<std::string>());
}

TEST(SrpMathTest, TimestampDoesNotPadTheDay) {
  // 2026-03-01 05:04:03 UTC, a Sunday.
  const auto time = std::chrono::system_clock::time_point(std::chrono::seconds(1772341443));
  // The day is "1" and not "01", while the hour, minute and second keep two digits.
  EXPECT_EQ(SrpMath::timestamp(time), "Sun Mar 1 05:04:03 UTC 2026");
}

TEST(SrpMathTest, RefusesServerValueZeroModuloN) {
  const auto v = vectors();
  const SrpMath srp("pool");
  // N and 0 are both zero modulo N, so a check for a plain zero would let the first through. SRP
  // requires the client to stop in either case.
  EXPECT_THROW(srp.passwordAuthenticationKey("u", "p", "ab", v["N_hex"].get<std::string>()),
               SrpError);
  EXPECT_THROW(srp.passwordAuthenticationKey("u", "p", "ab", "0"), SrpError);
}

TEST(SrpMathTest, FreshSecretGivesFreshPublicValue) {
  // Each temporary draws its own secret, so equal values would mean that the secret is not random.
  EXPECT_NE(SrpMath("pool").publicA(), SrpMath("pool").publicA());
}

}  // namespace
}  // namespace ov::cloud
