#pragma once

#include <functional>
#include <map>
#include <string>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"

namespace ov {

// The wrapped form of a group key, as the back end made it.
struct WrappedDek {
  std::string encryptedDEK;
  std::string kmsKeyId;
};

// Message texts of encrypted chat groups: AES-256-GCM with one key per group. A group's key is
// made here, wrapped and unwrapped by the back end, and kept in plain form only in this
// service's memory until the room closes or the user signs out. The composition root owns the
// one instance, so every screen shares its keys.
//
// Failures are std::runtime_error whose text is the one shown to the user; the cipher's own
// failures are crypto::CryptoError.
class EncryptionService {
 public:
  // GraphQL with the API's default authorisation.
  using Send = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;

  explicit EncryptionService(Send send);
  EncryptionService(const EncryptionService&) = delete;
  EncryptionService& operator=(const EncryptionService&) = delete;

  // A new group key: Base64 of 32 bytes from the secure generator (44 characters).
  static std::string generateDEK();

  async::Task<WrappedDek> wrapDEK(std::string plainDEK, std::string groupId);
  // The group key in Base64; the back end answers only the group's members.
  async::Task<std::string> unwrapDEK(std::string encryptedDEK, std::string groupId,
                                     std::string userId);
  // Unwraps and keeps the group's key; a group whose key is kept sends nothing, whatever
  // wrapped key is passed.
  async::Task<void> fetchAndCacheDEK(std::string encryptedDEK, std::string groupId,
                                     std::string userId);

  // Base64 of IV (12 fresh bytes), ciphertext and 16-byte tag.
  std::string encryptMessage(const std::string& groupId, const std::string& text) const;
  // Malformed UTF-8 in the decrypted bytes becomes U+FFFD.
  std::string decryptMessage(const std::string& groupId, const std::string& payload) const;

  bool hasKey(const std::string& groupId) const { return dekCache_.contains(groupId); }
  void clearCache(const std::string& groupId) { dekCache_.erase(groupId); }
  // Forgets every key (the user signed out).
  void clearAll() { dekCache_.clear(); }

 private:
  Send send_;
  std::map<std::string, std::string> dekCache_;
};

}  // namespace ov
