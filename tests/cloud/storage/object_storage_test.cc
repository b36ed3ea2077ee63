#include "cloud/storage/object_storage.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/support/soup_test_server.h"

namespace ov::cloud {
namespace {

using async::runUntilComplete;
using namespace std::chrono_literals;

void respond(SoupServerMessage* m, unsigned status) {
  soup_server_message_set_status(m, status, nullptr);
  soup_message_headers_replace(soup_server_message_get_response_headers(m), "ETag", "\"e1\"");
  soup_server_message_set_response(m, "text/plain", SOUP_MEMORY_COPY, "", 0);
}

StorageConfig avatarBucket() {
  StorageConfig config;
  config.region = "us-east-1";
  config.bucketName = "avatars";
  config.buckets = json::Json::parse(R"([{"name": "media", "bucket_name": "avatars",
    "aws_region": "us-east-1", "paths": {
      "avatars/{entity_id}/*": {"entityidentity": ["get", "list", "write", "delete"]},
      "avatars/*": {"authenticated": ["get", "list"]}}}])");
  return config;
}

// The store faked on a local server; credentials that expire `credentialLife` after issue.
class ObjectStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/avatars/avatars/local-me/1.png",
                   [](SoupServerMessage* m) { respond(m, 200); });
    server_.handle("/avatars/avatars/local-me/gone.png",
                   [](SoupServerMessage* m) { respond(m, 404); });
    server_.start();
  }

  ObjectStorage storage() {
    ObjectStorage::Identity identity;
    identity.isSignedIn = [this] { return signedIn_; };
    identity.identityId = [this]() -> async::Task<std::string> { co_return identityId_; };
    identity.credentials = [this](bool fresh) -> async::Task<AwsCredentials> {
      if (fresh || !issued_) {
        ++issues_;
        issued_ = AwsCredentials{"AKID" + std::to_string(issues_), "secret", "session",
                                 clock_.now() + credentialLife_};
      }
      co_return *issued_;
    };
    return ObjectStorage(avatarBucket(), server_.url(""), http_, identity, clock_);
  }

  ov::testing::SoupTestServer server_;
  http::Client http_;
  async::FakeClock clock_{std::chrono::system_clock::now()};
  bool signedIn_ = true;
  std::string identityId_ = "local-me";
  std::chrono::seconds credentialLife_ = 1h;
  std::optional<AwsCredentials> issued_;
  int issues_ = 0;
};

TEST_F(ObjectStorageTest, UploadPutsSignedBytesWithTypeAndMetadataUnderTheIdentity) {
  ObjectStorage store = storage();
  const StoredItem item = runUntilComplete(store.uploadData(
      {StoragePath::forIdentity([](const std::string& id) { return "avatars/" + id + "/1.png"; }),
       "png bytes",
       "image/png",
       {{"Content-Type", "image/png"}}}));
  EXPECT_EQ(item.path, "avatars/local-me/1.png");
  EXPECT_EQ(item.size, 9u);
  EXPECT_EQ(item.eTag, "\"e1\"");

  const auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  const auto& put = received[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.body, "png bytes");
  EXPECT_EQ(put.headers.at("content-type"), "image/png");
  EXPECT_EQ(put.headers.at("x-amz-meta-content-type"), "image/png");
  EXPECT_EQ(put.headers.at("x-amz-security-token"), "session");
  EXPECT_NE(put.headers.at("authorization")
                .find("SignedHeaders=content-type;host;x-amz-content-sha256;x-amz-date;"
                      "x-amz-meta-content-type;x-amz-security-token,"),
            std::string::npos)
      << put.headers.at("authorization");
}

TEST_F(ObjectStorageTest, RefusedActionsSendNothing) {
  ObjectStorage store = storage();
  struct Case {
    bool signedIn;
    const char* key;
    StorageException::Kind kind;
  };
  const Case writes[] = {
      {true, "avatars/local-other/1.png", StorageException::Kind::accessDenied},
      {true, "avatars/local-me/../local-other/1.png", StorageException::Kind::invalidPath},
      {true, "public/1.png", StorageException::Kind::accessDenied},
      {false, "avatars/local-me/1.png", StorageException::Kind::accessDenied},
  };
  for (const Case& c : writes) {
    signedIn_ = c.signedIn;
    try {
      runUntilComplete(store.uploadData({c.key, "x", "image/png", {}}));
      ADD_FAILURE() << c.key << " was written";
    } catch (const StorageException& error) {
      EXPECT_EQ(error.kind(), c.kind) << c.key << ": " << error.what();
    }
  }
  signedIn_ = false;
  EXPECT_THROW(runUntilComplete(store.getUrl("avatars/local-me/1.png")), StorageException);
  signedIn_ = true;
  EXPECT_THROW(runUntilComplete(store.remove("avatars/local-other/1.png")), StorageException);
  EXPECT_TRUE(server_.received().empty());
}

TEST_F(ObjectStorageTest, DownloadAddressLastsTheAskedTimeWithCredentialsThatLastToo) {
  ObjectStorage store = storage();
  const std::string url = runUntilComplete(store.getUrl("avatars/local-other/1.png"));
  EXPECT_TRUE(url.starts_with(server_.url("/avatars/avatars/local-other/1.png?"))) << url;
  EXPECT_NE(url.find("X-Amz-Expires=3600&"), std::string::npos) << url;
  EXPECT_NE(url.find("X-Amz-Credential=AKID1%2F"), std::string::npos);
  EXPECT_EQ(issues_, 1);

  // Kept credentials with 20 minutes left are not used for an hour's address.
  clock_.advance(40min);
  const std::string later = runUntilComplete(store.getUrl("avatars/local-other/1.png"));
  EXPECT_NE(later.find("X-Amz-Credential=AKID2%2F"), std::string::npos) << later;
  // ...but do for a short one.
  clock_.advance(30min);
  const std::string brief = runUntilComplete(store.getUrl("avatars/local-other/1.png", 10min));
  EXPECT_NE(brief.find("X-Amz-Credential=AKID2%2F"), std::string::npos) << brief;
  EXPECT_NE(brief.find("X-Amz-Expires=600&"), std::string::npos);

  for (auto bad : {0s, -1s, std::chrono::seconds(7 * 24 * 3600 + 1)}) {
    EXPECT_THROW(runUntilComplete(store.getUrl("avatars/local-other/1.png", bad)),
                 StorageException);
  }
  EXPECT_TRUE(server_.received().empty());
}

TEST_F(ObjectStorageTest, DeleteOfAMissingObjectIsNotFound) {
  ObjectStorage store = storage();
  runUntilComplete(store.remove("avatars/local-me/1.png"));
  try {
    runUntilComplete(store.remove("avatars/local-me/gone.png"));
    ADD_FAILURE() << "no error";
  } catch (const StorageException& error) {
    EXPECT_EQ(error.kind(), StorageException::Kind::notFound);
    EXPECT_EQ(error.httpStatus(), 404);
  }
  const auto received = server_.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].method, "DELETE");
}

}  // namespace
}  // namespace ov::cloud
