// Linked into every test of the real program: a keyring, a session bus and an accessibility bus
// of the test's own, set up in this order before the first test.
#include <gtest/gtest.h>

#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace {

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);
const auto* const kAccessibility =
    ::testing::AddGlobalTestEnvironment(new ov::testing::AccessibilityBus);

}  // namespace
