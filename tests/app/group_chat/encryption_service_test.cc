/*
 * Checks how group messages are encrypted and how each group's key is fetched, cached and dropped.
 * The fake GraphQL service answers the wrap and unwrap requests, while the encryption is real. A
 * key must be cached for a group before its messages can be encrypted or decrypted, so most tests
 * begin with cacheKey and then work on payloads. The later tests look at the requests sent and at
 * the error texts made from bad answers.
 */
#include "app/group_chat/services/encryption_service.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/json/type_error.h"
#include "tests/app/group_chat/fake_graphql.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using testing::FakeGraphQL;

// A key and a payload made with Node's crypto module (IV 00..0b, key 00..1f), so the layout
// IV | ciphertext | tag is checked against another implementation.
constexpr const char* kNodeKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
constexpr const char* kNodePayload =
    "AAECAwQFBgcICQoLAHAVpwZ6pzetJuXkxJlYjx9FJooUFc4fIzPPvvcK30mhVw==";

// service_ sends through api_, so api_ is declared first and outlives it.
class EncryptionServiceTest : public ::testing::Test {
 protected:
  FakeGraphQL api_;
  EncryptionService service_{api_.sender()};

  // Caches `key` for `groupId` through an unwrap answered with it.
  void cacheKey(const std::string& groupId, const std::string& key) {
    // The key is captured by value because this answer stays in place after the call. For a group
    // that is already cached no request is sent, so its old key remains.
    api_.answer = [key](const cloud::GraphQLRequest&) {
      return FakeGraphQL::data({{"unwrapDek", {{"plainDEK", key}}}});
    };
    runUntilComplete(service_.fetchAndCacheDEK("wrapped-" + groupId, groupId, "me@example.com"));
  }

  // Returns a fixed text when nothing is thrown, so a missing failure shows up as a mismatch in
  // the comparison.
  template <class F>
  std::string failureOf(F&& operation) {
    try {
      operation();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no failure)";
  }
};

TEST_F(EncryptionServiceTest, GeneratedKeysAre32RandomBytesInPaddedBase64) {
  std::string first = EncryptionService::generateDEK();
  std::string second = EncryptionService::generateDEK();
  // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups, so 44
  // characters, the last one padding.
  EXPECT_EQ(first.size(), 44u);
  EXPECT_EQ(first.back(), '=');
  EXPECT_EQ(crypto::base64Decode(first).size(), 32u);
  EXPECT_NE(first, second);
}

TEST_F(EncryptionServiceTest, SameTextTwiceGivesTwoPayloadsThatBothDecrypt) {
  cacheKey("g1", EncryptionService::generateDEK());
  std::string a = service_.encryptMessage("g1", "Hello @anna, try zinc");
  std::string b = service_.encryptMessage("g1", "Hello @anna, try zinc");
  // Equal payloads would mean that an IV was used twice with one key, which breaks this kind of
  // cipher and reveals that the texts are equal.
  EXPECT_NE(a, b);
  // IV of 12 bytes, text of 21 bytes and tag of 16: the cipher adds no padding.
  EXPECT_EQ(crypto::base64Decode(a).size(), 12u + 21u + 16u);
  EXPECT_EQ(service_.decryptMessage("g1", a), "Hello @anna, try zinc");
  EXPECT_EQ(service_.decryptMessage("g1", b), "Hello @anna, try zinc");
}

TEST_F(EncryptionServiceTest, ReadsPayloadsOfAnotherImplementation) {
  cacheKey("g1", kNodeKey);
  // The text is 18 bytes in UTF-8, so the payload has 12 + 18 + 16 = 46 bytes, which are 64
  // characters in Base64.
  EXPECT_EQ(service_.decryptMessage("g1", kNodePayload), "Grüße, group ✓");
}

TEST_F(EncryptionServiceTest, EmptyTextIs40CharactersAndRoundTrips) {
  cacheKey("g1", EncryptionService::generateDEK());
  std::string payload = service_.encryptMessage("g1", "");
  // Only the IV and the tag remain: 12 + 16 = 28 bytes, or 10 groups of 4 characters.
  EXPECT_EQ(payload.size(), 40u);
  EXPECT_EQ(service_.decryptMessage("g1", payload), "");
}

TEST_F(EncryptionServiceTest, AnotherGroupsKeyAndAnyChangedByteFail) {
  cacheKey("g1", EncryptionService::generateDEK());
  cacheKey("g2", EncryptionService::generateDEK());
  std::string payload = service_.encryptMessage("g1", "secret");
  EXPECT_THROW(service_.decryptMessage("g2", payload), crypto::CryptoError);
  crypto::Bytes bytes = crypto::base64Decode(payload);
  // Walks through all 34 bytes (12 + 6 + 16) and flips one bit in each, so the IV, the ciphertext
  // and the tag are all covered by the check.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    crypto::Bytes changed = bytes;
    changed[i] ^= 0x01;
    EXPECT_THROW(service_.decryptMessage("g1", crypto::base64Encode(changed)), crypto::CryptoError)
        << "byte " << i;
  }
}

TEST_F(EncryptionServiceTest, ShortPayloads) {
  // The key has to be cached first, or the missing key would be reported instead of the bad
  // payload.
  cacheKey("g1", EncryptionService::generateDEK());
  EXPECT_EQ(
      failureOf([&] { service_.decryptMessage("g1", crypto::base64Encode(crypto::Bytes(12, 7))); }),
      "Invalid ciphertext format: too short");
  // 13 bytes pass the length check and fail in the cipher.
  EXPECT_THROW(service_.decryptMessage("g1", crypto::base64Encode(crypto::Bytes(13, 7))),
               crypto::CryptoError);
  EXPECT_THROW(service_.decryptMessage("g1", "not base64!"), crypto::CryptoError);
}

TEST_F(EncryptionServiceTest, MalformedUtf8BecomesReplacementCharacters) {
  cacheKey("g1", EncryptionService::generateDEK());
  // Encrypting takes the bytes as they are. Only decrypting replaces the invalid byte with U+FFFD,
  // which is three bytes long in UTF-8.
  std::string payload = service_.encryptMessage("g1", std::string("ok\xff!", 4));
  EXPECT_EQ(service_.decryptMessage("g1", payload), "ok\xEF\xBF\xBD!");
}

TEST_F(EncryptionServiceTest, CachedGroupSendsNothingEvenForAnotherWrappedKey) {
  cacheKey("g1", kNodeKey);
  ASSERT_EQ(api_.count("unwrapDek"), 1);
  EXPECT_EQ(
      api_.sent[0].variables,
      (Json{{"encryptedDEK", "wrapped-g1"}, {"groupId", "g1"}, {"userId", "me@example.com"}}));
  EXPECT_EQ(api_.sent[0].operationName, "UnwrapDek");
  // The cache goes by group id alone, so a different wrapped key for the same group is not even
  // sent. To take a new key, the group must be cleared first.
  runUntilComplete(service_.fetchAndCacheDEK("another-wrapped-key", "g1", "me@example.com"));
  EXPECT_EQ(api_.sent.size(), 1u);
  EXPECT_EQ(service_.decryptMessage("g1", kNodePayload), "Grüße, group ✓");
}

TEST_F(EncryptionServiceTest, ClearedGroupsRefuseBothWays) {
  cacheKey("g1", EncryptionService::generateDEK());
  std::string payload = service_.encryptMessage("g1", "x");
  service_.clearCache("g1");
  // Clearing a group that has no key does nothing and does not throw.
  service_.clearCache("never-cached");
  // The two directions give different texts: only encrypting names the call that has to come
  // first.
  EXPECT_EQ(failureOf([&] { service_.encryptMessage("g1", "x"); }),
            "DEK not cached for group g1. Call fetchAndCacheDEK first.");
  EXPECT_EQ(failureOf([&] { service_.decryptMessage("g1", payload); }),
            "DEK not cached for group g1");
  cacheKey("g2", EncryptionService::generateDEK());
  service_.clearAll();
  EXPECT_FALSE(service_.hasKey("g2"));
}

TEST_F(EncryptionServiceTest, UnwrapFailures) {
  struct Case {
    cloud::GraphQLResponse response;
    std::string expected;
  };
  // Several errors are joined with a comma, but "Access denied" in any of them, even the second
  // and inside a longer text, replaces the whole message. Missing data and data without a usable
  // unwrapDek are told apart.
  const std::vector<Case> cases = {
      {FakeGraphQL::failure({"Throttled", "Try later"}),
       "Failed to unwrap DEK: Throttled, Try later"},
      {FakeGraphQL::failure({"Timeout", "Access denied for x"}),
       "Access denied: Not a group member"},
      {FakeGraphQL::data(nullptr), "Failed to unwrap DEK: No data returned"},
      {FakeGraphQL::data({{"unwrapDek", nullptr}}),
       "Failed to unwrap DEK: Invalid response format"},
      {FakeGraphQL::data("{\"other\":1}"), "Failed to unwrap DEK: Invalid response format"},
  };
  for (const Case& c : cases) {
    api_.answer = [&c](const cloud::GraphQLRequest&) { return c.response; };
    EXPECT_EQ(failureOf([&] {
                runUntilComplete(service_.fetchAndCacheDEK("w", "g9", "me@example.com"));
              }),
              c.expected);
    // A failed fetch must leave no entry, or later calls would take the group as ready and send
    // nothing.
    EXPECT_FALSE(service_.hasKey("g9"));
  }
  // Data given as JSON text is decoded first; a plainDEK that is not text is a type error.
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::data("{\"unwrapDek\":{\"plainDEK\":\"abc\"}}");
  };
  // unwrapDEK returns the key to its caller, whereas fetchAndCacheDEK is the call that stores it
  // for the group.
  EXPECT_EQ(runUntilComplete(service_.unwrapDEK("w", "g9", "u")), "abc");
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::data({{"unwrapDek", {{"plainDEK", 5}}}});
  };
  EXPECT_THROW(runUntilComplete(service_.unwrapDEK("w", "g9", "u")), json::TypeError);
}

TEST_F(EncryptionServiceTest, WrapSendsTheKeyAndReadsBothFields) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::data({{"wrapDek", {{"encryptedDEK", "E"}, {"kmsKeyId", "K"}}}});
  };
  WrappedDek wrapped = runUntilComplete(service_.wrapDEK("key64", "g1"));
  EXPECT_EQ(wrapped.encryptedDEK, "E");
  EXPECT_EQ(wrapped.kmsKeyId, "K");
  EXPECT_EQ(api_.sent[0].operationName, "WrapDek");
  EXPECT_EQ(api_.sent[0].variables, (Json{{"plainDEK", "key64"}, {"groupId", "g1"}}));
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::data({{"wrapDek", {{"encryptedDEK", "E"}}}});
  };
  // The answer lacks kmsKeyId. Both fields are required, so this throws instead of returning a
  // half-filled result.
  EXPECT_THROW(runUntilComplete(service_.wrapDEK("key64", "g1")), json::TypeError);
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::failure({"Access denied", "b"});
  };
  // Wrapping has no special text for "Access denied": the errors are joined as they are, unlike in
  // unwrapping.
  EXPECT_EQ(failureOf([&] { runUntilComplete(service_.wrapDEK("k", "g1")); }),
            "Failed to wrap DEK: Access denied, b");
  api_.answer = [](const cloud::GraphQLRequest&) { return FakeGraphQL::data(nullptr); };
  EXPECT_EQ(failureOf([&] { runUntilComplete(service_.wrapDEK("k", "g1")); }),
            "Failed to wrap DEK: No data returned");
}

}  // namespace
}  // namespace ov
