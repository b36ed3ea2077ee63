#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "cloud/auth/aws_credentials.h"
#include "cloud/auth/sigv4_signer.h"
#include "platform/http/request.h"

namespace ov::cloud {

// The address of an object: virtual-hosted ("https://bucket.s3.region.amazonaws.com/key") on the
// service's own endpoints when the bucket name allows it, path style ("endpoint/bucket/key")
// elsewhere (the dev cloud). Each key segment is percent-encoded as SigV4 canonicalises it.
std::string s3ObjectUrl(std::string_view endpoint, std::string_view bucket, std::string_view key);

// SigV4 for S3: header-signed requests and presigned addresses.
class S3RequestSigner {
 public:
  explicit S3RequestSigner(std::string region);

  // Adds x-amz-content-sha256 (of the body; "UNSIGNED-PAYLOAD" for a streamed file), X-Amz-Date,
  // the session token and Authorization; every header already set (Content-Type, x-amz-meta-*) is
  // signed too.
  void sign(http::Request& request, const AwsCredentials& credentials,
            std::chrono::system_clock::time_point time) const;

  // `url` with the query of a presigned `method` request valid for `expiresIn` from `time`;
  // only the host is signed and the payload is unsigned.
  std::string presign(std::string_view method, const std::string& url,
                      const AwsCredentials& credentials, std::chrono::system_clock::time_point time,
                      std::chrono::seconds expiresIn) const;

 private:
  std::string scopeOf(const std::string& amzDate) const;

  std::string region_;
  SigV4Signer signer_;
};

}  // namespace ov::cloud
