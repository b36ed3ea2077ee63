#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ov::testing {

// A private D-Bus session bus for this test process, optionally with its own unlocked
// gnome-keyring-daemon as Secret Service, so tests never touch the user's keyring. It points
// DBUS_SESSION_BUS_ADDRESS at the private bus, so create it before anything in the process
// connects to the session bus (GLib keeps that first connection), e.g. from a gtest Environment:
//
//   const auto* const keyring = ::testing::AddGlobalTestEnvironment(new KeyringEnvironment);
class KeyringSession {
 public:
  enum class Keyring { unlocked, none };

  explicit KeyringSession(Keyring keyring = Keyring::unlocked);
  ~KeyringSession();
  KeyringSession(const KeyringSession&) = delete;
  KeyringSession& operator=(const KeyringSession&) = delete;

  const std::string& busAddress() const { return busAddress_; }

  // The Secret Service goes away (every keyring call fails as unavailable) and comes back with
  // the same keyring. A process that already used it must drop libsecret's cached connection
  // (secret_service_disconnect) before using it again, as a new process would.
  void stopKeyring();
  void startKeyring();

 private:
  void stop();

  std::filesystem::path dir_;
  std::string busAddress_;
  pid_t busPid_ = -1;
  pid_t keyringPid_ = -1;
};

// Holds one KeyringSession for the whole test program.
class KeyringEnvironment : public ::testing::Environment {
 public:
  explicit KeyringEnvironment(KeyringSession::Keyring keyring = KeyringSession::Keyring::unlocked)
      : keyring_(keyring) {}
  void SetUp() override { session_ = std::make_unique<KeyringSession>(keyring_); }
  void TearDown() override { session_.reset(); }

 private:
  KeyringSession::Keyring keyring_;
  std::unique_ptr<KeyringSession> session_;
};

}  // namespace ov::testing
