#include "cloud/auth/token_store.h"

namespace ov::cloud {

TokenStore::TokenStore(secure_store::SecureStore& store, std::string clientId)
    : store_(store), clientId_(std::move(clientId)) {}

secure_store::Attributes TokenStore::attributes() const {
  return {{"kind", "cloud-session"}, {"client", clientId_}};
}

async::Task<void> TokenStore::save(const SessionTokens& tokens) const {
  auto storing = store_.store(attributes(), "Orvanta sign-in", tokens.toJson().dump());
  co_await storing;
}

async::Task<std::optional<SessionTokens>> TokenStore::load() const {
  auto reading = store_.read(attributes());
  const std::optional<std::string> secret = co_await reading;
  if (!secret) {
    co_return std::nullopt;
  }
  try {
    co_return SessionTokens::fromJson(json::Json::parse(*secret));
  } catch (const nlohmann::json::parse_error&) {
    co_return std::nullopt;
  }
}

async::Task<void> TokenStore::clear() const {
  auto removing = store_.remove(attributes());
  co_await removing;
}

}  // namespace ov::cloud
