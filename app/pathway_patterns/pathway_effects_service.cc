/*
 * Fetches a customer's pathway effects over GraphQL and keeps each answer in memory under its
 * custID. A request is answered from the kept results if possible, and otherwise joins the shared
 * task for that custID, which fetches, decodes and stores. Sign-out empties the kept results
 * through a listener that is registered on the first request that finds an authentication client.
 */
#include "app/pathway_patterns/pathway_effects_service.h"

#include <stdexcept>

#include "cloud/api/graphql_error_text.h"
#include "cloud/auth/auth_client.h"
#include "platform/json/json.h"

namespace ov {

PathwayEffectsService::PathwayEffectsService(Query query, AuthSource auth)
    : query_(std::move(query)), authSource_(std::move(auth)) {}

// Called at the start of each request. A source that returns null is asked again next time; once a
// client is found, later calls return at once, so one listener is registered.
void PathwayEffectsService::followSignOut() {
  if (auth_ != nullptr || !authSource_)
    return;
  auth_ = authSource_();
  if (auth_ == nullptr)
    return;
  authListener_ = auth_->listen([this](cloud::AuthEvent event) {
    if (event == cloud::AuthEvent::signedOut)
      clear();
  });
}

// The listener holds a bare this, so it has to be taken off before the object goes.
PathwayEffectsService::~PathwayEffectsService() {
  if (auth_ != nullptr)
    auth_->unlisten(authListener_);
}

void PathwayEffectsService::clear() {
  kept_.clear();
  ++generation_;
}

async::Task<PathwayEffectsService::Effects> PathwayEffectsService::forCustomer(std::string custID) {
  followSignOut();
  if (auto kept = kept_.find(custID); kept != kept_.end())
    co_return kept->second;
  // The entry stays in the map after its fetch ends, so a later miss for the same custID calls
  // get() on the same SharedTask.
  auto& flight = inFlight_[custID];
  if (flight == nullptr) {
    flight = std::make_unique<async::SharedTask<Effects>>(
        [this, custID] { return fetchAndKeep(custID); });
  }
  auto joining = flight->get();
  co_return co_await joining;
}

async::Task<PathwayEffectsService::Effects> PathwayEffectsService::fetchAndKeep(
    std::string custID) {
  // Read before the first wait. If it was 3 here and is 4 after the answer, a clear came in
  // between: the callers still get their effects, but nothing is stored.
  const unsigned generation = generation_;
  auto fetching = fetch(query_, custID);
  Effects effects = co_await fetching;
  if (generation == generation_)
    kept_[custID] = effects;
  co_return effects;
}

async::Task<PathwayEffectsService::Effects> PathwayEffectsService::fetch(Query query,
                                                                         std::string custID) {
  cloud::GraphQLRequest request;
  request.document = kQuery;
  request.operationName = "GetPathwayEffects";
  request.variables = {{"custID", custID}};
  auto asking = query(std::move(request));
  const cloud::GraphQLResponse response = co_await asking;
  if (response.hasErrors() || response.data.is_null())
    throw std::runtime_error("Could not get pathway effects: " +
                             cloud::errorListText(response.errors));
  const json::Json data = json::decodeJsonText(response.data);
  // For data that is not an object, end() is only a placeholder: the test below checks is_object()
  // first, so the iterator is not used.
  const auto answer = data.is_object() ? data.find("getPathwayEffectsSecure") : data.end();
  if (!data.is_object() || answer == data.end() || answer->is_null())
    throw std::runtime_error("Could not get pathway effects: empty response");
  const json::Json record = json::decodeJsonText(*answer);
  if (!record.is_object())
    throw json::TypeError("pathway effects: the answer is not an object");
  // A missing field gives a null value, which fromJson then rejects with a TypeError because it is
  // not an object.
  auto field = [&](const char* key) {
    auto it = record.find(key);
    return it == record.end() ? json::Json() : json::decodeJsonText(*it);
  };
  const auto version = record.find("version");
  co_return std::make_shared<const PathwayEffects>(PathwayEffects::fromJson(
      version == record.end() ? "null" : json::textOf(*version), field("effects"), field("pairs")));
}

}  // namespace ov
