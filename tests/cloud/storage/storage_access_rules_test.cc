#include "cloud/storage/storage_access_rules.h"

#include <gtest/gtest.h>

#include "cloud/config/configuration_exception.h"
#include "cloud/storage/storage_path.h"

namespace ov::cloud {
namespace {

// The avatar bucket's paths as the configuration document gives them.
const json::Json kPaths = json::Json::parse(R"({
  "avatars/{entity_id}/*": {"entityidentity": ["get", "list", "write", "delete"]},
  "avatars/*": {"authenticated": ["get", "list"]},
  "public/*": {"guest": ["get", "list"], "authenticated": ["get", "list"]}
})");

TEST(StorageAccessRulesTest, OwnFolderWritableAvatarsReadableWhenSignedInPublicReadable) {
  const auto rules = StorageAccessRules::fromPaths(kPaths);
  const StorageCaller me{true, "us-east-1:me"};
  const StorageCaller guest{false, "us-east-1:guest"};
  struct Case {
    const char* key;
    StorageAction action;
    const StorageCaller& caller;
    bool allowed;
  };
  const Case cases[] = {
      {"avatars/us-east-1:me/1.png", StorageAction::write, me, true},
      {"avatars/us-east-1:me/1.png", StorageAction::remove, me, true},
      {"avatars/us-east-1:me/1.png", StorageAction::get, me, true},
      {"avatars/us-east-1:other/1.png", StorageAction::get, me, true},
      {"avatars/us-east-1:other/1.png", StorageAction::write, me, false},
      {"avatars/us-east-1:other/1.png", StorageAction::remove, me, false},
      {"avatars/us-east-1:me2/1.png", StorageAction::write, me, false},
      {"avatars/1.png", StorageAction::write, me, false},
      {"public/a.txt", StorageAction::write, me, false},
      {"public/a.txt", StorageAction::get, me, true},
      {"public/a.txt", StorageAction::get, guest, true},
      {"avatars/us-east-1:me/1.png", StorageAction::get, guest, false},
      {"avatars/us-east-1:guest/1.png", StorageAction::write, guest, false},
      {"reports/legacy/x.json", StorageAction::get, me, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.allows(c.key, c.action, c.caller), c.allowed)
        << c.key << " action " << static_cast<int>(c.action);
  }
}

TEST(StorageAccessRulesTest, MalformedRulesAreConfigurationErrors) {
  for (const char* text : {R"([])", R"({"a/*": []})", R"({"a/*": {"guest": "get"}})",
                           R"({"a/*": {"guest": ["fly"]}})"}) {
    EXPECT_THROW(StorageAccessRules::fromPaths(json::Json::parse(text)), ConfigurationException)
        << text;
  }
}

TEST(StoragePathTest, KeysThatNameAnotherFolderAreNotPlain) {
  for (const char* key : {"avatars/id/1.png", "a", "public/a b.txt"}) {
    EXPECT_TRUE(isPlainStorageKey(key)) << key;
  }
  for (const char* key : {"", "/avatars/id/1.png", "avatars//1.png", "avatars/id/", "avatars/./x",
                          "avatars/id/../other/1.png", ".."}) {
    EXPECT_FALSE(isPlainStorageKey(key)) << key;
  }
  // The signer would cut the key at the NUL, leaving the caller's folder.
  for (const std::string& key : {std::string("avatars/me/1.png\0/../../other/x", 31),
                                 std::string("avatars/me/\n1.png"), std::string("a\x7f")}) {
    EXPECT_FALSE(isPlainStorageKey(key)) << key;
  }
  const StoragePath scoped =
      StoragePath::forIdentity([](const std::string& id) { return "avatars/" + id + "/1.png"; });
  EXPECT_TRUE(scoped.needsIdentity());
  EXPECT_EQ(scoped.resolve("us-east-1:me"), "avatars/us-east-1:me/1.png");
  EXPECT_FALSE(StoragePath("public/a").needsIdentity());
}

}  // namespace
}  // namespace ov::cloud
