#include "platform/secure_store/secure_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/secure_store/secure_store_error.h"
#include "tests/support/keyring_session.h"

namespace ov::secure_store {
namespace {

const auto* const keyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);

TEST(SecureStore, RoundTripOnTheKeyring) {
  const SecureStore store;
  const Attributes session{{"kind", "session"}, {"user", "jane@orvanta.example"}};
  const std::string secret = "{\"idToken\":\"eyJ.x.y\",\n\"refresh\":\"ä€😀\"}";

  EXPECT_EQ(store.read(session), std::nullopt);
  store.store(session, "Orvanta session", secret);
  EXPECT_EQ(store.read(session), secret);

  store.store(session, "Orvanta session", "replaced");
  EXPECT_EQ(store.read(session), "replaced");

  EXPECT_TRUE(store.remove(session));
  EXPECT_EQ(store.read(session), std::nullopt);
  EXPECT_FALSE(store.remove(session));
}

TEST(SecureStore, SecretsAreKeptApartByAttributesAndSchema) {
  const SecureStore store;
  const Attributes jane{{"kind", "session"}, {"user", "jane@orvanta.example"}};
  const Attributes john{{"kind", "session"}, {"user", "john@orvanta.example"}};
  store.store(jane, "jane", "secret of jane");
  store.store(john, "john", "secret of john");

  EXPECT_EQ(store.read(jane), "secret of jane");
  EXPECT_EQ(store.read(john), "secret of john");
  EXPECT_EQ(store.read({{"kind", "session"}, {"user", "nobody@orvanta.example"}}), std::nullopt);
  EXPECT_EQ(SecureStore("com.example.other.Secret").read(jane), std::nullopt);

  EXPECT_TRUE(store.remove(jane));
  EXPECT_EQ(store.read(john), "secret of john");
  EXPECT_TRUE(store.remove(john));
}

TEST(SecureStore, EmptyAttributesAreRefused) {
  const SecureStore store;
  EXPECT_THROW(store.store({}, "label", "secret"), SecureStoreError);
  EXPECT_THROW((void)store.read({}), SecureStoreError);
}

}  // namespace
}  // namespace ov::secure_store
