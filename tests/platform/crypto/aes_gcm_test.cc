#include "platform/crypto/aes_gcm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

namespace ov::crypto {
namespace {

struct Vector {
  const char* name;
  const char* key;
  const char* iv;
  const char* plaintext;
  const char* aad;
  const char* ciphertext;
  const char* tag;
};

// McGrew and Viega, "The Galois/Counter Mode of Operation (GCM)", appendix B, test cases 13 to 16
// (the AES-256 cases with a 96-bit IV), and one NIST CAVP GCMVS AES-256 vector with AAD.
const Vector kVectors[] = {
    {"GCM spec test case 13", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "", "", "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"GCM spec test case 14", "0000000000000000000000000000000000000000000000000000000000000000",
     "000000000000000000000000", "00000000000000000000000000000000", "",
     "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
    {"GCM spec test case 15", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
     "49a6b525b16aedf5aa0de657ba637b391aafd255",
     "",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b10"
     "56828838c5f61e6393ba7a0abcc9f662898015ad",
     "b094dac5d93471bdec1a502270e3cc6c"},
    {"GCM spec test case 16", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
     "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
     "49a6b525b16aedf5aa0de657ba637b39",
     "feedfacedeadbeeffeedfacedeadbeefabaddad2",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b10"
     "56828838c5f61e6393ba7a0abcc9f662",
     "76fc6ece0f4e1768cddf8853bb2d551b"},
    {"NIST GCMVS AES-256", "83688deb4af8007f9b713b47cfa6c73e35ea7a3aa4ecdb414dded03bf7a0fd3a",
     "0b459724904e010a46901cf3", "33d893a2114ce06fc15d55e454cf90c3",
     "794a14ccd178c8ebfd1379dc704c5e208f9d8424", "cc66bee423e3fcd4c0865715e9586696",
     "0fb291bd3dba94a1dfd8b286cfb97ac5"},
};

TEST(AesGcm, PublishedVectorsEncryptAndDecrypt) {
  for (const auto& v : kVectors) {
    const Bytes key = hexDecode(v.key), iv = hexDecode(v.iv), aad = hexDecode(v.aad);
    const Sealed sealed = aesGcmEncrypt(key, iv, hexDecode(v.plaintext), aad);
    EXPECT_EQ(hexEncode(sealed.ciphertext), v.ciphertext) << v.name;
    EXPECT_EQ(hexEncode(sealed.tag), v.tag) << v.name;
    EXPECT_EQ(hexEncode(aesGcmDecrypt(key, iv, hexDecode(v.ciphertext), hexDecode(v.tag), aad)),
              v.plaintext)
        << v.name;
  }
}

TEST(AesGcm, AnyAlterationFailsAuthentication) {
  const Vector& v = kVectors[3];
  const Bytes key = hexDecode(v.key), iv = hexDecode(v.iv), aad = hexDecode(v.aad),
              ciphertext = hexDecode(v.ciphertext), tag = hexDecode(v.tag);
  auto flipped = [](Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes key, iv, ciphertext, tag, aad;
  };
  const Case cases[] = {
      {"tag", key, iv, ciphertext, flipped(tag, 15), aad},
      {"ciphertext", key, iv, flipped(ciphertext, 0), tag, aad},
      {"aad", key, iv, ciphertext, tag, flipped(aad, 3)},
      {"missing aad", key, iv, ciphertext, tag, {}},
      {"iv", key, flipped(iv, 11), ciphertext, tag, aad},
      {"key", flipped(key, 0), iv, ciphertext, tag, aad},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(aesGcmDecrypt(c.key, c.iv, c.ciphertext, c.tag, c.aad), CryptoError) << c.what;
  }
}

TEST(AesGcm, WrongSizesAreRejected) {
  const Bytes key(32), iv(12), tag(16), text(5);
  EXPECT_THROW(aesGcmEncrypt(Bytes(16), iv, text), CryptoError);
  EXPECT_THROW(aesGcmEncrypt(key, Bytes(16), text), CryptoError);
  EXPECT_THROW(aesGcmDecrypt(key, iv, text, Bytes(12)), CryptoError);
  try {
    aesGcmEncrypt(key, Bytes(8), text);
  } catch (const CryptoError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("IV must be 12 bytes"));
  }
}

}  // namespace
}  // namespace ov::crypto
