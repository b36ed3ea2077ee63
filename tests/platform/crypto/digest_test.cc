#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/hmac.h"

namespace ov::crypto {
namespace {

struct DigestCase {
  std::string message;
  const char* md5;     // RFC 1321, appendix A.5 (nullptr: not listed there)
  const char* sha256;  // FIPS 180-2, appendix B (nullptr: not listed there)
};

const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", nullptr},
    {"a", "0cc175b9c0f1b6a831c399e269772661", nullptr},
    {"abc", "900150983cd24fb0d6963f7d28e17f72",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", nullptr},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f", nullptr},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", nullptr},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", nullptr,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(1000000, 'a'), nullptr,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Digest, KnownAnswers) {
  for (const auto& c : kDigestCases) {
    const std::string shown = c.message.substr(0, 20);
    if (c.md5) {
      EXPECT_EQ(hexEncode(md5(asBytes(c.message))), c.md5) << shown;
    }
    if (c.sha256) {
      EXPECT_EQ(hexEncode(sha256(asBytes(c.message))), c.sha256) << shown;
    }
  }
}

TEST(Digest, IncrementalEqualsOneShotWhateverTheChunking) {
  for (const auto& c : kDigestCases) {
    for (std::size_t chunk : {1u, 7u, 64u, 65536u}) {
      for (auto algorithm : {Hasher::Algorithm::md5, Hasher::Algorithm::sha256}) {
        const char* expected = algorithm == Hasher::Algorithm::md5 ? c.md5 : c.sha256;
        if (!expected || (chunk == 1 && c.message.size() > 1000))
          continue;
        Hasher hasher(algorithm);
        for (std::size_t at = 0; at < c.message.size(); at += chunk) {
          hasher.update(asBytes(std::string_view(c.message).substr(at, chunk)));
        }
        EXPECT_EQ(hexEncode(hasher.finish()), expected) << "chunk " << chunk;
      }
    }
  }
}

TEST(Digest, FinishStartsOver) {
  Hasher hasher(Hasher::Algorithm::md5);
  hasher.update(asBytes("abc"));
  EXPECT_EQ(hexEncode(hasher.finish()), "900150983cd24fb0d6963f7d28e17f72");
  hasher.update(asBytes("a"));
  EXPECT_EQ(hexEncode(hasher.finish()), "0cc175b9c0f1b6a831c399e269772661");
}

std::string repeatHex(const char* byteHex, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += byteHex;
  return out;
}

// RFC 4231, test cases 1, 2, 3, 4, 6 and 7 (case 5 is about truncated output).
TEST(HmacSha256, Rfc4231) {
  struct Case {
    std::string keyHex;
    std::string dataHex;
    const char* mac;
  };
  const Case cases[] = {
      {repeatHex("0b", 20), hexEncode(asBytes("Hi There")),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {hexEncode(asBytes("Jefe")), hexEncode(asBytes("what do ya want for nothing?")),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {repeatHex("aa", 20), repeatHex("dd", 50),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"0102030405060708090a0b0c0d0e0f10111213141516171819", repeatHex("cd", 50),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {repeatHex("aa", 131),
       hexEncode(asBytes("Test Using Larger Than Block-Size Key - Hash Key First")),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {repeatHex("aa", 131),
       hexEncode(asBytes("This is a test using a larger than block-size key and a larger than "
                         "block-size data. The key needs to be hashed before being used by the "
                         "HMAC algorithm.")),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hexEncode(hmacSha256(hexDecode(c.keyHex), hexDecode(c.dataHex))), c.mac);
  }
}

}  // namespace
}  // namespace ov::crypto
