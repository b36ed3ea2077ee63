#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include "app/models/amplify_config.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/crypto/random.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"

namespace ov::cloud {
namespace {

using namespace std::chrono_literals;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

StoragePath avatar(const std::string& name) {
  return StoragePath::forIdentity(
      [name](const std::string& id) { return "avatars/" + id + "/" + name; });
}

// A client on the dev cloud, signed in as the demo login.
class ObjectStorageDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<settings::InstallationSettings>(testing::DevCloud::installation());
    cloud_ = std::make_unique<CloudClient>(
        CloudClient::Dependencies{.settings = *settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
  }
  void TearDown() override {
    AuthClient& auth = cloud_->auth();
    if (auth.isSignedIn())
      run(auth.signOut());
  }

  CloudClient& cloud() { return *cloud_; }
  ObjectStorage& storage() { return cloud_->storage(); }
  http::Response fetch(const std::string& url) { return run(http_.send(http::Request::get(url))); }

  std::unique_ptr<settings::InstallationSettings> settings_;
  secure_store::SecureStore keyring_;
  std::unique_ptr<CloudClient> cloud_;
  http::Client http_;
};

TEST_F(ObjectStorageDevCloudTest, AvatarUploadThenSignedDownloadGivesTheSameBytes) {
  std::string bytes(70'000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 131) & 0xff);
  const std::string name = crypto::uuidV4() + ".png";
  const StoredItem item = run(
      storage().uploadData({avatar(name), bytes, "image/png", {{"Content-Type", "image/png"}}}));
  const std::string identityId = run(cloud().auth().identityId());
  EXPECT_EQ(item.path, "avatars/" + identityId + "/" + name);

  const http::Response got = fetch(run(storage().getUrl(item.path, 1h)));
  ASSERT_EQ(got.status, 200) << got.body;
  EXPECT_EQ(got.body, bytes);
  EXPECT_EQ(got.headers.get("Content-Type"), "image/png");
  EXPECT_EQ(got.headers.get("x-amz-meta-content-type"), "image/png");

  run(storage().remove(item.path));
  EXPECT_EQ(fetch(run(storage().getUrl(item.path))).status, 404);
}

TEST_F(ObjectStorageDevCloudTest, WriteOutsideTheOwnIdentityFolderIsRefused) {
  const std::string elsewhere = "avatars/us-east-1:00000000-0000-4000-8000-000000000000/x.png";
  try {
    run(storage().uploadData({elsewhere, "x", "image/png", {}}));
    ADD_FAILURE() << "the client wrote into another identity's folder";
  } catch (const StorageException& error) {
    EXPECT_EQ(error.kind(), StorageException::Kind::accessDenied);
  }
  // The store refuses it too when a request is signed by hand with the same credentials.
  const AwsCredentials credentials = run(cloud().auth().credentials());
  http::Request put =
      http::Request::put(s3ObjectUrl(cloud().endpoints().s3, storage().bucket(), elsewhere));
  put.body = "x";
  S3RequestSigner(cloud().config().storage->region)
      .sign(put, credentials, std::chrono::system_clock::now());
  const http::Response refused = run(http_.send(std::move(put)));
  EXPECT_EQ(refused.status, 403) << refused.body;
}

TEST_F(ObjectStorageDevCloudTest, FileUploadIsStreamedAndAnExpiredAddressIsRefused) {
  const std::string file = ::testing::TempDir() + "/avatar-" + crypto::uuidV4() + ".jpg";
  const std::string bytes = "\xff\xd8\xff\xe0 jpeg-ish bytes";
  g_file_set_contents(file.c_str(), bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
  const StoredItem item = run(storage().uploadFile(avatar("file.jpg"), file, "image/jpeg"));
  EXPECT_EQ(item.size, bytes.size());
  g_remove(file.c_str());

  const std::string brief = run(storage().getUrl(item.path, 1s));
  run(async::sleepFor(2100ms));
  EXPECT_EQ(fetch(brief).status, 403);
  EXPECT_EQ(fetch(run(storage().getUrl(item.path))).body, bytes);
}

}  // namespace
}  // namespace ov::cloud
