/*
 * Keeps one data key per group in memory and uses it to encrypt and decrypt messages with AES-GCM.
 * Keys are wrapped and unwrapped by server mutations sent through the function given to the
 * constructor. A group's key has to be fetched into the cache first; after that, encryption and
 * decryption are local and synchronous, and they throw when the key is absent. Keys are held as
 * base64 text and decoded on each use.
 */
#include "app/group_chat/services/encryption_service.h"

#include <glib.h>

#include <stdexcept>
#include <utility>

#include "cloud/api/graphql_error_text.h"
#include "platform/crypto/aes_gcm.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/crypto_error.h"
#include "platform/crypto/random.h"
#include "platform/json/json_getters.h"

namespace ov {

namespace {

using json::Json;

constexpr const char* kWrapDocument =
    "mutation WrapDek($plainDEK: String!, $groupId: String!) { "
    "wrapDek(plainDEK: $plainDEK, groupId: $groupId) { encryptedDEK kmsKeyId } }";
constexpr const char* kUnwrapDocument =
    "mutation UnwrapDek($encryptedDEK: String!, $groupId: String!, $userId: String!) { "
    "unwrapDek(encryptedDEK: $encryptedDEK, groupId: $groupId, userId: $userId) { plainDEK } }";

// The answer's field, after the error and no-data checks every key mutation shares.
Json answerField(const cloud::GraphQLResponse& response, const std::string& field,
                 const std::string& failurePrefix) {
  if (response.data.is_null())
    throw std::runtime_error(failurePrefix + "No data returned");
  Json data = json::decodeJsonText(response.data);
  // Data that is not an object is treated like a missing field, so both end in the same format
  // error.
  auto it = data.is_object() ? data.find(field) : data.end();
  if (it == data.end() || it->is_null())
    throw std::runtime_error(failurePrefix + "Invalid response format");
  return *it;
}

// Decrypted bytes need not be valid UTF-8, and g_utf8_make_valid replaces the bad parts. It
// returns a new buffer, so the text is copied out before the buffer is freed. Empty input returns
// early, since its data pointer may be null.
std::string validUtf8(const crypto::Bytes& bytes) {
  if (bytes.empty())
    return {};
  gchar* valid =
      g_utf8_make_valid(reinterpret_cast<const gchar*>(bytes.data()), gssize(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

}  // namespace

EncryptionService::EncryptionService(Send send) : send_(std::move(send)) {}

// The random key is returned as base64, the form that the wrap mutation and the cache both use. It
// is not cached here.
std::string EncryptionService::generateDEK() {
  return crypto::base64Encode(crypto::randomBytes(crypto::kAesGcmKeySize));
}

async::Task<WrappedDek> EncryptionService::wrapDEK(std::string plainDEK, std::string groupId) {
  cloud::GraphQLRequest request;
  request.document = kWrapDocument;
  request.operationName = "WrapDek";
  request.variables = {{"plainDEK", std::move(plainDEK)}, {"groupId", std::move(groupId)}};
  auto sending = send_(std::move(request));
  cloud::GraphQLResponse response = co_await sending;
  const std::string prefix = "Failed to wrap DEK: ";
  // Reported errors come first, so their text reaches the caller instead of the vaguer no-data
  // message.
  if (response.hasErrors())
    throw std::runtime_error(prefix + cloud::joinedErrorMessages(response.errors));
  Json answer = answerField(response, "wrapDek", prefix);
  co_return WrappedDek{json::getString(answer, "encryptedDEK"),
                       json::getString(answer, "kmsKeyId")};
}

async::Task<std::string> EncryptionService::unwrapDEK(std::string encryptedDEK, std::string groupId,
                                                      std::string userId) {
  cloud::GraphQLRequest request;
  request.document = kUnwrapDocument;
  request.operationName = "UnwrapDek";
  request.variables = {{"encryptedDEK", std::move(encryptedDEK)},
                       {"groupId", std::move(groupId)},
                       {"userId", std::move(userId)}};
  auto sending = send_(std::move(request));
  cloud::GraphQLResponse response = co_await sending;
  const std::string prefix = "Failed to unwrap DEK: ";
  if (response.hasErrors()) {
    std::string joined = cloud::joinedErrorMessages(response.errors);
    // A refusal gets a fixed message without the usual prefix, so callers see the same text
    // whatever else the server added.
    if (joined.find("Access denied") != std::string::npos)
      throw std::runtime_error("Access denied: Not a group member");
    throw std::runtime_error(prefix + joined);
  }
  Json answer = answerField(response, "unwrapDek", prefix);
  co_return json::getString(answer, "plainDEK");
}

async::Task<void> EncryptionService::fetchAndCacheDEK(std::string encryptedDEK, std::string groupId,
                                                      std::string userId) {
  // A cached key makes this a no-op, so repeated calls cost no request. The key already held is
  // kept even if a different wrapped key is passed in.
  if (hasKey(groupId))
    co_return;
  // The group id is copied, not moved, because it is needed again as the cache key. The entry is
  // written after the unwrap has succeeded, so a failure leaves nothing behind and a later call
  // tries again.
  auto unwrapping = unwrapDEK(std::move(encryptedDEK), groupId, std::move(userId));
  std::string key = co_await unwrapping;
  dekCache_[groupId] = std::move(key);
}

std::string EncryptionService::encryptMessage(const std::string& groupId,
                                              const std::string& text) const {
  auto it = dekCache_.find(groupId);
  if (it == dekCache_.end())
    throw std::runtime_error("DEK not cached for group " + groupId +
                             ". Call fetchAndCacheDEK first.");
  crypto::Bytes key = crypto::base64Decode(it->second);
  // Each message needs a new IV: using one twice with the same key breaks AES-GCM's secrecy and
  // its protection against forgery.
  crypto::Bytes iv = crypto::randomBytes(crypto::kAesGcmIvSize);
  crypto::Sealed sealed = crypto::aesGcmEncrypt(key, iv, crypto::asBytes(text));
  // The payload is IV, ciphertext, tag, the order in which decryptMessage cuts it apart. A 5-byte
  // text gives the IV size plus 5 plus the tag size, before base64. The IV is moved just here,
  // after the encryption has used it.
  crypto::Bytes payload = std::move(iv);
  payload.insert(payload.end(), sealed.ciphertext.begin(), sealed.ciphertext.end());
  payload.insert(payload.end(), sealed.tag.begin(), sealed.tag.end());
  return crypto::base64Encode(payload);
}

std::string EncryptionService::decryptMessage(const std::string& groupId,
                                              const std::string& payload) const {
  auto it = dekCache_.find(groupId);
  if (it == dekCache_.end())
    throw std::runtime_error("DEK not cached for group " + groupId);
  crypto::Bytes key = crypto::base64Decode(it->second);
  crypto::Bytes bytes = crypto::base64Decode(payload);
  // A payload holding nothing beyond the IV is refused here, which also keeps the split below
  // within bounds.
  if (bytes.size() <= crypto::kAesGcmIvSize)
    throw std::runtime_error("Invalid ciphertext format: too short");
  // The views point into the decoded bytes without copying, so that buffer must live until
  // decryption is done.
  crypto::ByteView all(bytes);
  crypto::ByteView iv = all.first(crypto::kAesGcmIvSize);
  crypto::ByteView rest = all.subspan(crypto::kAesGcmIvSize);
  // Prevents the subtraction below from wrapping around. A rest of exactly the tag size passes and
  // stands for an empty text.
  if (rest.size() < crypto::kAesGcmTagSize)
    throw crypto::CryptoError("Ciphertext shorter than its authentication tag");
  crypto::ByteView ciphertext = rest.first(rest.size() - crypto::kAesGcmTagSize);
  crypto::ByteView tag = rest.last(crypto::kAesGcmTagSize);
  return validUtf8(crypto::aesGcmDecrypt(key, iv, ciphertext, tag));
}

}  // namespace ov
