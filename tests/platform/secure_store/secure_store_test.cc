#include "platform/secure_store/secure_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "platform/secure_store/secure_store_error.h"
#include "tests/support/keyring_session.h"

namespace ov::secure_store {
namespace {

using ov::async::runUntilComplete;

const auto* const keyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);

TEST(SecureStore, RoundTripOnTheKeyring) {
  const SecureStore store;
  const Attributes session{{"kind", "session"}, {"user", "jane@orvanta.example"}};
  const std::string secret = "{\"idToken\":\"eyJ.x.y\",\n\"refresh\":\"ä€😀\"}";

  EXPECT_EQ(runUntilComplete(store.read(session)), std::nullopt);
  runUntilComplete(store.store(session, "Orvanta session", secret));
  EXPECT_EQ(runUntilComplete(store.read(session)), secret);

  runUntilComplete(store.store(session, "Orvanta session", "replaced"));
  EXPECT_EQ(runUntilComplete(store.read(session)), "replaced");

  EXPECT_TRUE(runUntilComplete(store.remove(session)));
  EXPECT_EQ(runUntilComplete(store.read(session)), std::nullopt);
  EXPECT_FALSE(runUntilComplete(store.remove(session)));
}

TEST(SecureStore, SecretsAreKeptApartByAttributesAndSchema) {
  const SecureStore store;
  const Attributes jane{{"kind", "session"}, {"user", "jane@orvanta.example"}};
  const Attributes john{{"kind", "session"}, {"user", "john@orvanta.example"}};
  runUntilComplete(store.store(jane, "jane", "secret of jane"));
  runUntilComplete(store.store(john, "john", "secret of john"));

  EXPECT_EQ(runUntilComplete(store.read(jane)), "secret of jane");
  EXPECT_EQ(runUntilComplete(store.read(john)), "secret of john");
  EXPECT_EQ(runUntilComplete(store.read({{"kind", "session"}, {"user", "nobody@orvanta.example"}})),
            std::nullopt);
  EXPECT_EQ(runUntilComplete(SecureStore("com.example.other.Secret").read(jane)), std::nullopt);

  EXPECT_TRUE(runUntilComplete(store.remove(jane)));
  EXPECT_EQ(runUntilComplete(store.read(john)), "secret of john");
  EXPECT_TRUE(runUntilComplete(store.remove(john)));
}

TEST(SecureStore, EmptyAttributesAreRefused) {
  const SecureStore store;
  EXPECT_THROW(runUntilComplete(store.store({}, "label", "secret")), SecureStoreError);
  EXPECT_THROW(runUntilComplete(store.read({})), SecureStoreError);
}

ov::async::Task<void> readInto(const SecureStore& store, Attributes attributes,
                               std::optional<std::string>& out) {
  auto read = store.read(std::move(attributes));
  out = co_await read;
}

TEST(SecureStore, AnAbandonedCallNeverResumesItsOwner) {
  const SecureStore store;
  const Attributes session{{"kind", "abandoned"}};
  runUntilComplete(store.store(session, "label", "value"));
  auto result = std::make_unique<std::optional<std::string>>();
  {
    ov::async::TaskScope scope("SecureStoreTest");
    scope.spawn(readInto(store, session, *result));
  }  // destroyed while the keyring answers
  result.reset();
  ov::async::runLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(runUntilComplete(store.read(session)), "value");
  EXPECT_TRUE(runUntilComplete(store.remove(session)));
}

}  // namespace
}  // namespace ov::secure_store
