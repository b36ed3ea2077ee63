#pragma once
// Cryptographic primitives on OpenSSL 3, and the byte codecs that go with them.
//
//   using namespace ov::crypto;
//   Bytes key = randomBytes(32);
//   Bytes iv = randomBytes(12);
//   Sealed box = aesGcmEncrypt(key, iv, asBytes("secret"), asBytes("header"));
//   Bytes plain = aesGcmDecrypt(key, iv, box.ciphertext, box.tag, asBytes("header"));  // or throws
//   Hasher md5(Hasher::Algorithm::md5);  md5.update(chunk);  std::string sum =
//   hexEncode(md5.finish()); std::string id = uuidV4();                       //
//   "1b4e28ba-2fa1-4d3b-a3f5-ef19b5a7633b" Bytes raw = base64Decode("aGk=");                //
//   throws CryptoError on bad input

#include "platform/crypto/aes_gcm.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/bytes.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/hmac.h"
#include "platform/crypto/random.h"
