#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "cloud/auth/aws_credentials.h"
#include "cloud/config/cloud_config.h"
#include "cloud/storage/s3_request_signer.h"
#include "cloud/storage/storage_access_rules.h"
#include "cloud/storage/storage_exception.h"
#include "cloud/storage/storage_path.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/http/client.h"

namespace ov::cloud {

// What an upload stored.
struct StoredItem {
  std::string path;
  std::uint64_t size = 0;
  std::string contentType;
  std::string eTag;
};

struct UploadRequest {
  StoragePath path;
  std::string data;
  std::string contentType;                      // the object's Content-Type; none when empty
  std::map<std::string, std::string> metadata;  // sent as x-amz-meta-<lower-case key>
};

// The configuration's storage bucket, reached with the identity pool's temporary credentials:
//
//   auto uploading = storage.uploadData({StoragePath::forIdentity([&](const std::string& id) {
//                                          return "avatars/" + id + "/" + name; }),
//                                        bytes, "image/png"});
//   StoredItem item = co_await uploading;
//   auto signing = storage.getUrl(item.path);        // one hour unless asked otherwise
//   std::string address = co_await signing;
//
// Every key is checked against the bucket's access rules before anything is sent: a write outside
// the caller's own identity folder fails with StorageException(accessDenied).
class ObjectStorage {
 public:
  // Where identity and credentials come from (the authentication client).
  struct Identity {
    std::function<bool()> isSignedIn;
    std::function<async::Task<std::string>()> identityId;
    // `fresh`: credentials newly issued by the identity pool, not cached ones.
    std::function<async::Task<AwsCredentials>(bool fresh)> credentials;
  };

  static constexpr std::chrono::seconds kDefaultUrlLifetime{3600};

  // Throws ConfigurationException when the document names no bucket with access rules.
  ObjectStorage(const StorageConfig& config, std::string endpoint, http::Client& http,
                Identity identity, async::Clock& clock);

  async::Task<StoredItem> uploadData(UploadRequest request);
  // The file's bytes, streamed; StorageException(invalidPath) when it cannot be read.
  async::Task<StoredItem> uploadFile(StoragePath path, std::filesystem::path file,
                                     std::string contentType,
                                     std::map<std::string, std::string> metadata = {});
  // A presigned GET address of the key, valid for `expiresIn` (at most seven days). It is not
  // checked that the object exists.
  async::Task<std::string> getUrl(StoragePath path,
                                  std::chrono::seconds expiresIn = kDefaultUrlLifetime);
  async::Task<void> remove(StoragePath path);

  const std::string& bucket() const { return bucket_; }

 private:
  struct Target {
    std::string key;
    std::string url;
  };
  async::Task<Target> target(const StoragePath& path, StorageAction action);
  async::Task<StoredItem> put(StoragePath path, http::Request request, std::string contentType,
                              std::map<std::string, std::string> metadata);
  async::Task<http::Response> sendSigned(http::Request request);

  std::string bucket_;
  std::string endpoint_;
  StorageAccessRules rules_;
  http::Client& http_;
  Identity identity_;
  async::Clock& clock_;
  S3RequestSigner signer_;
};

}  // namespace ov::cloud
