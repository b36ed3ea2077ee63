#include "cloud/storage/s3_request_signer.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"

namespace ov::cloud {
namespace {

constexpr std::string_view kUnsignedPayload = "UNSIGNED-PAYLOAD";

std::string escaped(std::string_view text) {
  char* out = g_uri_escape_string(std::string(text).c_str(), nullptr, FALSE);
  std::string result = out;
  g_free(out);
  return result;
}

std::string escapedKey(std::string_view key) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = key.find('/', start);
    out += escaped(key.substr(start, end - start));
    if (end == std::string_view::npos) {
      return out;
    }
    out += "/";
    start = end + 1;
  }
}

// Scheme + authority, path (encoded, as sent) and host header of an absolute URL.
struct UrlParts {
  std::string origin;
  std::string path;
  std::string host;
};

UrlParts partsOf(const std::string& url) {
  GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
  if (uri == nullptr || g_uri_get_host(uri) == nullptr) {
    if (uri != nullptr) {
      g_uri_unref(uri);
    }
    throw std::invalid_argument("not an absolute URL");
  }
  UrlParts parts;
  parts.host = g_uri_get_host(uri);
  if (g_uri_get_port(uri) > 0) {
    parts.host += ":" + std::to_string(g_uri_get_port(uri));
  }
  parts.origin = std::string(g_uri_get_scheme(uri)) + "://" + parts.host;
  parts.path = g_uri_get_path(uri);
  if (parts.path.empty()) {
    parts.path = "/";
  }
  g_uri_unref(uri);
  return parts;
}

std::string decoded(const std::string& path) {
  char* out = g_uri_unescape_string(path.c_str(), nullptr);
  if (out == nullptr) {
    throw std::invalid_argument("the path is not validly escaped");
  }
  std::string result = out;
  g_free(out);
  return result;
}

}  // namespace

std::string s3ObjectUrl(std::string_view endpoint, std::string_view bucket, std::string_view key) {
  std::string base(endpoint);
  while (base.ends_with("/")) {
    base.pop_back();
  }
  const std::size_t hostStart = base.find("://");
  const bool onAws = base.ends_with(".amazonaws.com") && hostStart != std::string::npos;
  const bool hostable = !bucket.empty() && bucket.find('.') == std::string_view::npos;
  if (onAws && hostable) {
    base.insert(hostStart + 3, std::string(bucket) + ".");
    return base + "/" + escapedKey(key);
  }
  return base + "/" + escaped(bucket) + "/" + escapedKey(key);
}

S3RequestSigner::S3RequestSigner(std::string region)
    : region_(std::move(region)), signer_(region_, "s3") {}

std::string S3RequestSigner::scopeOf(const std::string& amzDate) const {
  return amzDate.substr(0, 8) + "/" + region_ + "/s3/aws4_request";
}

void S3RequestSigner::sign(http::Request& request, const AwsCredentials& credentials,
                           std::chrono::system_clock::time_point time) const {
  const UrlParts url = partsOf(request.url);
  const std::string payload =
      request.upload ? std::string(kUnsignedPayload)
                     : crypto::hexEncode(crypto::sha256(crypto::asBytes(request.body)));
  const std::string date = SigV4Signer::amzDate(time);
  request.headers.set("x-amz-content-sha256", payload);
  request.headers.set("X-Amz-Date", date);
  if (!credentials.sessionToken.empty()) {
    request.headers.set("X-Amz-Security-Token", credentials.sessionToken);
  }
  SignableRequest signable;
  signable.method = http::methodName(request.method);
  signable.path = decoded(url.path);
  signable.headers = {{"Host", url.host}};
  for (const auto& [name, value] : request.headers.fields()) {
    signable.headers.emplace_back(name, value);
  }
  // The canonical request ends with the signed header names and the payload hash, which S3
  // takes from x-amz-content-sha256 (a file is sent unsigned, streamed).
  std::string canonical = SigV4Signer::canonicalRequest(signable);
  canonical.erase(canonical.rfind('\n'));
  const std::string signedNames = canonical.substr(canonical.rfind('\n') + 1);
  canonical += "\n" + payload;
  const std::string signature =
      signer_.signature(signer_.stringToSign(canonical, date), credentials.secretAccessKey, date);
  request.headers.set("Authorization", "AWS4-HMAC-SHA256 Credential=" + credentials.accessKeyId +
                                           "/" + scopeOf(date) + ", SignedHeaders=" + signedNames +
                                           ", Signature=" + signature);
}

std::string S3RequestSigner::presign(std::string_view method, const std::string& url,
                                     const AwsCredentials& credentials,
                                     std::chrono::system_clock::time_point time,
                                     std::chrono::seconds expiresIn) const {
  const UrlParts parts = partsOf(url);
  const std::string date = SigV4Signer::amzDate(time);
  const std::string scope = scopeOf(date);
  std::vector<std::pair<std::string, std::string>> query = {
      {"X-Amz-Algorithm", "AWS4-HMAC-SHA256"},
      {"X-Amz-Credential", credentials.accessKeyId + "/" + scope},
      {"X-Amz-Date", date},
      {"X-Amz-Expires", std::to_string(expiresIn.count())},
      {"X-Amz-SignedHeaders", "host"},
  };
  if (!credentials.sessionToken.empty()) {
    query.emplace_back("X-Amz-Security-Token", credentials.sessionToken);
  }
  std::sort(query.begin(), query.end());
  std::string canonicalQuery;
  for (const auto& [name, value] : query) {
    canonicalQuery += (canonicalQuery.empty() ? "" : "&") + escaped(name) + "=" + escaped(value);
  }
  // The path is signed as sent: S3 neither normalises it nor encodes it twice.
  const std::string canonical = std::string(method) + "\n" + escapedKey(decoded(parts.path)) +
                                "\n" + canonicalQuery + "\nhost:" + parts.host + "\n\nhost\n" +
                                std::string(kUnsignedPayload);
  const std::string signature =
      signer_.signature(signer_.stringToSign(canonical, date), credentials.secretAccessKey, date);
  return parts.origin + parts.path + "?" + canonicalQuery + "&X-Amz-Signature=" + signature;
}

}  // namespace ov::cloud
