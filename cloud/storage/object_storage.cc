#include "cloud/storage/object_storage.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "cloud/config/configuration_exception.h"
#include "platform/http/http_error.h"
#include "platform/json/json_member.h"
#include "platform/log/log.h"

namespace ov::cloud {
namespace {

const log::Logger kLog("Storage");

constexpr std::chrono::seconds kLongestPresignedLifetime{7 * 24 * 3600};
// Identity-pool credentials last an hour; an address outlives the credentials that signed it
// only on paper, so addresses are signed with credentials that last at least this long (or with
// fresh ones).
constexpr std::chrono::seconds kCredentialReserve{55 * 60};

const json::Json& bucketEntry(const StorageConfig& config) {
  if (config.buckets.is_array()) {
    for (const json::Json& entry : config.buckets) {
      if (entry.is_object() && entry.value("bucket_name", "") == config.bucketName &&
          entry.contains("paths")) {
        return entry;
      }
    }
  }
  throw ConfigurationException("The storage bucket " + config.bucketName + " has no access paths");
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string actionName(StorageAction action) {
  switch (action) {
    case StorageAction::get:
      return "read";
    case StorageAction::list:
      return "list";
    case StorageAction::write:
      return "write";
    case StorageAction::remove:
      return "delete";
  }
  return "use";
}

StorageException statusError(const http::Response& response, const std::string& key) {
  if (response.status == 403) {
    return StorageException(StorageException::Kind::accessDenied, "Access denied to " + key + ".",
                            response.status);
  }
  if (response.status == 404) {
    return StorageException(StorageException::Kind::notFound, "No object at " + key + ".",
                            response.status);
  }
  return StorageException(StorageException::Kind::httpStatus,
                          "The object store answered HTTP " + std::to_string(response.status) + ".",
                          response.status);
}

}  // namespace

ObjectStorage::ObjectStorage(const StorageConfig& config, std::string endpoint, http::Client& http,
                             Identity identity, async::Clock& clock)
    : bucket_(config.bucketName),
      endpoint_(std::move(endpoint)),
      rules_(StorageAccessRules::fromPaths(json::member(bucketEntry(config), "paths"))),
      http_(http),
      identity_(std::move(identity)),
      clock_(clock),
      signer_(config.region) {}

async::Task<ObjectStorage::Target> ObjectStorage::target(const StoragePath& path,
                                                         StorageAction action) {
  StorageCaller caller;
  caller.authenticated = identity_.isSignedIn();
  if (caller.authenticated || path.needsIdentity()) {
    auto identifying = identity_.identityId();
    caller.identityId = co_await identifying;
  }
  const std::string key = path.resolve(caller.identityId);
  if (!isPlainStorageKey(key)) {
    throw StorageException(StorageException::Kind::invalidPath,
                           "\"" + key + "\" is not a valid storage path.");
  }
  if (!rules_.allows(key, action, caller)) {
    throw StorageException(StorageException::Kind::accessDenied,
                           "Access denied: you may not " + actionName(action) + " " + key + ".");
  }
  co_return Target{key, s3ObjectUrl(endpoint_, bucket_, key)};
}

async::Task<http::Response> ObjectStorage::sendSigned(http::Request request) {
  auto fetching = identity_.credentials(false);
  const AwsCredentials credentials = co_await fetching;
  signer_.sign(request, credentials, clock_.now());
  try {
    auto sending = http_.send(std::move(request));
    co_return co_await sending;
  } catch (const http::HttpError& error) {
    kLog.print(std::string("Request failed: ") + error.what());
    if (error.kind() == http::HttpError::Kind::File) {
      throw StorageException(StorageException::Kind::invalidPath, "The file cannot be read.");
    }
    throw StorageException(StorageException::Kind::network, "A network error occurred.");
  }
}

async::Task<StoredItem> ObjectStorage::uploadData(UploadRequest upload) {
  http::Request request;
  request.body = std::move(upload.data);
  auto putting = put(std::move(upload.path), std::move(request), std::move(upload.contentType),
                     std::move(upload.metadata));
  co_return co_await putting;
}

async::Task<StoredItem> ObjectStorage::uploadFile(StoragePath path, std::filesystem::path file,
                                                  std::string contentType,
                                                  std::map<std::string, std::string> metadata) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    throw StorageException(StorageException::Kind::invalidPath,
                           "The file " + file.filename().string() + " cannot be read.");
  }
  http::Request request;
  request.upload = http::FileRegion{file.string(), 0, size};
  auto putting =
      put(std::move(path), std::move(request), std::move(contentType), std::move(metadata));
  co_return co_await putting;
}

async::Task<StoredItem> ObjectStorage::put(StoragePath path, http::Request request,
                                           std::string contentType,
                                           std::map<std::string, std::string> metadata) {
  auto resolving = target(path, StorageAction::write);
  const Target where = co_await resolving;
  request.method = http::Method::Put;
  request.url = where.url;
  if (!contentType.empty()) {
    request.headers.set("Content-Type", contentType);
  }
  for (const auto& [name, value] : metadata) {
    request.headers.set("x-amz-meta-" + lower(name), value);
  }
  const std::uint64_t size = request.upload ? request.upload->length : request.body.size();
  auto sending = sendSigned(std::move(request));
  const http::Response response = co_await sending;
  if (!response.ok()) {
    throw statusError(response, where.key);
  }
  StoredItem item;
  item.path = where.key;
  item.size = size;
  item.contentType = contentType;
  item.eTag = response.headers.get("ETag").value_or("");
  co_return item;
}

async::Task<std::string> ObjectStorage::getUrl(StoragePath path, std::chrono::seconds expiresIn) {
  if (expiresIn <= std::chrono::seconds(0) || expiresIn > kLongestPresignedLifetime) {
    throw StorageException(StorageException::Kind::invalidPath,
                           "An address must be valid for one second to seven days.");
  }
  auto resolving = target(path, StorageAction::get);
  const Target where = co_await resolving;
  auto fetching = identity_.credentials(false);
  AwsCredentials credentials = co_await fetching;
  const auto needed = std::min(expiresIn, kCredentialReserve);
  if (credentials.expiration && *credentials.expiration - clock_.now() < needed) {
    auto renewing = identity_.credentials(true);
    credentials = co_await renewing;
  }
  co_return signer_.presign("GET", where.url, credentials, clock_.now(), expiresIn);
}

async::Task<void> ObjectStorage::remove(StoragePath path) {
  auto resolving = target(path, StorageAction::remove);
  const Target where = co_await resolving;
  auto sending = sendSigned(http::Request::del(where.url));
  const http::Response response = co_await sending;
  if (!response.ok()) {
    throw statusError(response, where.key);
  }
}

}  // namespace ov::cloud
