#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/async/run_until_complete.h"
#include "platform/secure_store/secure_store.h"
#include "platform/secure_store/secure_store_error.h"
#include "tests/support/keyring_session.h"

namespace ov::secure_store {
namespace {

// A session bus on which no keyring runs.
const auto* const bus = ::testing::AddGlobalTestEnvironment(
    new ov::testing::KeyringEnvironment(ov::testing::KeyringSession::Keyring::none));

TEST(SecureStoreWithoutKeyring, EveryCallFailsClearly) {
  const SecureStore store;
  const Attributes session{{"kind", "session"}};
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"store", [&] { ov::async::runUntilComplete(store.store(session, "label", "secret")); }},
      {"read", [&] { ov::async::runUntilComplete(store.read(session)); }},
      {"remove", [&] { ov::async::runUntilComplete(store.remove(session)); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const SecureStoreError& error) {
      EXPECT_EQ(error.kind(), SecureStoreError::Kind::unavailable);
      EXPECT_THAT(error.what(),
                  ::testing::StartsWith("The desktop keyring (Secret Service) is not available: "));
      EXPECT_THAT(error.what(), ::testing::Not(::testing::HasSubstr("secret\"")));
    }
  }
}

}  // namespace
}  // namespace ov::secure_store
