#include "cloud/auth/token_store.h"

#include <fstream>

#include "platform/log/log.h"
#include "platform/secure_store/secure_store_error.h"

namespace ov::cloud {
namespace {

const log::Logger kLog("CloudAuth");

}  // namespace

TokenStore::TokenStore(secure_store::SecureStore& store, std::string clientId,
                       std::filesystem::path signOutMarker)
    : store_(store), clientId_(std::move(clientId)), signOutMarker_(std::move(signOutMarker)) {}

secure_store::Attributes TokenStore::attributes() const {
  return {{"kind", "cloud-session"}, {"client", clientId_}};
}

bool TokenStore::signOutPending() const {
  std::error_code error;
  return !signOutMarker_.empty() && std::filesystem::exists(signOutMarker_, error);
}

void TokenStore::markSignOut() const {
  if (signOutMarker_.empty()) {
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(signOutMarker_.parent_path(), error);
  std::ofstream(signOutMarker_) << "sign-out asked\n";
  if (!std::filesystem::exists(signOutMarker_, error)) {
    kLog.print("Sign-out marker not written: " + signOutMarker_.string());
  }
}

void TokenStore::unmarkSignOut() const {
  std::error_code error;
  if (!signOutMarker_.empty()) {
    std::filesystem::remove(signOutMarker_, error);
  }
}

async::Task<void> TokenStore::save(const SessionTokens& tokens) const {
  auto storing = store_.store(attributes(), "Orvanta sign-in", tokens.toJson().dump());
  co_await storing;
  unmarkSignOut();
}

async::Task<std::optional<SessionTokens>> TokenStore::load() const {
  if (signOutPending()) {
    kLog.print("A sign-out was asked: the stored session is not used");
    try {
      auto removing = store_.remove(attributes());
      co_await removing;
      unmarkSignOut();
    } catch (const secure_store::SecureStoreError& error) {
      kLog.print(std::string("Stored session still not removed: ") + error.what());
    }
    co_return std::nullopt;
  }
  auto reading = store_.read(attributes());
  const std::optional<std::string> secret = co_await reading;
  if (!secret) {
    co_return std::nullopt;
  }
  try {
    co_return SessionTokens::fromJson(json::Json::parse(*secret));
  } catch (const nlohmann::json::exception&) {
    co_return std::nullopt;
  }
}

async::Task<void> TokenStore::clear() const {
  // Marked first: a crash or a keyring that fails half-way still leaves the sign-out on record.
  markSignOut();
  auto removing = store_.remove(attributes());
  co_await removing;
  unmarkSignOut();
}

}  // namespace ov::cloud
