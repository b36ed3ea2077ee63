#include "cloud/storage/s3_request_signer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ov::cloud {
namespace {

// The examples of the S3 documentation ("Signature Calculations for the Authorization Header"
// and "Authenticating Requests: Using Query Parameters"): bucket examplebucket, 24 May 2013.
const AwsCredentials kExampleKeys{"AKIAIOSFODNN7EXAMPLE",
                                  "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", "", std::nullopt};
const auto kExampleTime = std::chrono::system_clock::time_point(std::chrono::seconds(1369353600));

TEST(S3RequestSignerTest, HeaderSignatureOfTheDocumentedGetObjectExample) {
  http::Request request = http::Request::get("https://examplebucket.s3.amazonaws.com/test.txt");
  request.headers.set("Range", "bytes=0-9");
  S3RequestSigner("us-east-1").sign(request, kExampleKeys, kExampleTime);
  EXPECT_EQ(request.headers.get("x-amz-content-sha256"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(request.headers.get("X-Amz-Date"), "20130524T000000Z");
  EXPECT_EQ(request.headers.get("Authorization"),
            "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/aws4_request, "
            "SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
            "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
  EXPECT_FALSE(request.headers.contains("X-Amz-Security-Token"));
}

TEST(S3RequestSignerTest, PresignedAddressOfTheDocumentedExample) {
  const std::string url = S3RequestSigner("us-east-1")
                              .presign("GET", "https://examplebucket.s3.amazonaws.com/test.txt",
                                       kExampleKeys, kExampleTime, std::chrono::hours(24));
  EXPECT_EQ(url,
            "https://examplebucket.s3.amazonaws.com/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256"
            "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
            "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
            "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST(S3RequestSignerTest, TemporaryCredentialsSignTheirSessionToken) {
  AwsCredentials temporary = kExampleKeys;
  temporary.sessionToken = "token/with+signs=";
  const S3RequestSigner signer("us-east-1");
  const std::string url = signer.presign("GET", "http://127.0.0.1:47340/b/k", temporary,
                                         kExampleTime, std::chrono::seconds(60));
  EXPECT_NE(url.find("&X-Amz-Security-Token=token%2Fwith%2Bsigns%3D&X-Amz-SignedHeaders=host"),
            std::string::npos)
      << url;
  EXPECT_NE(url, signer.presign("GET", "http://127.0.0.1:47340/b/k", kExampleKeys, kExampleTime,
                                std::chrono::seconds(60)));

  http::Request put = http::Request::put("http://127.0.0.1:47340/b/k");
  put.body = "x";
  signer.sign(put, temporary, kExampleTime);
  EXPECT_EQ(put.headers.get("X-Amz-Security-Token"), "token/with+signs=");
  EXPECT_NE(put.headers.get("Authorization")->find("x-amz-security-token"), std::string::npos);
}

TEST(S3RequestSignerTest, StreamedFileIsSentWithAnUnsignedPayload) {
  http::Request put = http::Request::put("http://127.0.0.1:47340/b/k");
  put.upload = http::FileRegion{"/dev/null", 0, 0};
  S3RequestSigner("us-east-1").sign(put, kExampleKeys, kExampleTime);
  EXPECT_EQ(put.headers.get("x-amz-content-sha256"), "UNSIGNED-PAYLOAD");
}

TEST(S3ObjectUrlTest, HostStyleOnTheServiceAndPathStyleElsewhere) {
  struct Case {
    const char* endpoint;
    const char* bucket;
    const char* key;
    const char* url;
  };
  const Case cases[] = {
      {"https://s3.us-east-1.amazonaws.com", "avatars-bucket", "avatars/us-east-1:ab/1.png",
       "https://avatars-bucket.s3.us-east-1.amazonaws.com/avatars/us-east-1%3Aab/1.png"},
      {"https://s3.us-east-1.amazonaws.com/", "dotted.bucket", "a b",
       "https://s3.us-east-1.amazonaws.com/dotted.bucket/a%20b"},
      {"http://127.0.0.1:47340", "orvanta-avatars-dev", "public/ü~x.txt",
       "http://127.0.0.1:47340/orvanta-avatars-dev/public/%C3%BC~x.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s3ObjectUrl(c.endpoint, c.bucket, c.key), c.url) << c.key;
  }
}

}  // namespace
}  // namespace ov::cloud
