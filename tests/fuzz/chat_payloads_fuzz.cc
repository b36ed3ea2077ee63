// Encrypted message payloads of chat groups as the service hands them over: any text as the
// Base64 payload, and any bytes as IV | ciphertext | tag. Decrypting fails with the service's own
// errors only; whatever decrypts is valid UTF-8; a text sealed here opens to itself and no longer
// opens once a byte of it changes.
#include <glib.h>

#include <optional>
#include <string>

#include "app/group_chat/services/encryption_service.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "tests/app/group_chat/fake_graphql.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

constexpr const char* kGroup = "g1";
// The key of the payloads in the seed corpus (bytes 00..1f).
constexpr const char* kKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";

// UTF-8 without NUL, which the service's texts never hold.
bool valid(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

ov::EncryptionService& service() {
  static ov::testing::FakeGraphQL api;
  static ov::EncryptionService* made = [] {
    api.answer = [](const ov::cloud::GraphQLRequest&) {
      return ov::testing::FakeGraphQL::data({{"unwrapDek", {{"plainDEK", kKey}}}});
    };
    auto* s = new ov::EncryptionService(api.sender());
    ov::async::runUntilComplete(s->fetchAndCacheDEK("wrapped", kGroup, "me@example.com"));
    return s;
  }();
  return *made;
}

// The decrypted text, or nothing when the payload is refused.
std::optional<std::string> opened(const std::string& payload) {
  try {
    std::string text = service().decryptMessage(kGroup, payload);
    if (!valid(text))
      __builtin_trap();
    return text;
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(ov::fuzz::textOf(data, size));
  (void)opened(text);
  (void)opened(ov::crypto::base64Encode(ov::crypto::ByteView(data, size)));
  if (!valid(text))
    return 0;
  const std::string sealed = service().encryptMessage(kGroup, text);
  if (opened(sealed) != text)
    __builtin_trap();
  ov::crypto::Bytes bytes = ov::crypto::base64Decode(sealed);
  bytes[size % bytes.size()] ^= 0x01;
  if (opened(ov::crypto::base64Encode(bytes)))
    __builtin_trap();
  return 0;
}
