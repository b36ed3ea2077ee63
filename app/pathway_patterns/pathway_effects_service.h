#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/pathway_patterns/pathway_effects.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"

namespace ov {

namespace cloud {
class AuthClient;
}

// Each genome's variant effects, fetched once and kept for the session. Callers asking while a
// fetch is under way share it; a failed fetch is not kept, so the next call asks again. Signing
// out forgets every genome's effects.
class PathwayEffectsService {
 public:
  // Sends one GraphQL request as the signed-in user.
  using Query = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;
  using Effects = std::shared_ptr<const PathwayEffects>;

  static constexpr const char* kQuery =
      "query GetPathwayEffects($custID: String!) {\n"
      "  getPathwayEffectsSecure(custID: $custID) {\n"
      "    version\n"
      "    effects\n"
      "    pairs\n"
      "  }\n"
      "}";

  // The authentication client whose sign-out empties the cache, asked for on first use (the cloud
  // client is configured after the services are made); null or returning null: none.
  using AuthSource = std::function<cloud::AuthClient*()>;

  PathwayEffectsService(Query query, AuthSource auth);
  ~PathwayEffectsService();
  PathwayEffectsService(const PathwayEffectsService&) = delete;
  PathwayEffectsService& operator=(const PathwayEffectsService&) = delete;

  // Fails with "Could not get pathway effects: ..." or a json::TypeError.
  async::Task<Effects> forCustomer(std::string custID);
  bool cached(const std::string& custID) const { return kept_.contains(custID); }
  void clear();

  // One request, no cache.
  static async::Task<Effects> fetch(Query query, std::string custID);

 private:
  async::Task<Effects> fetchAndKeep(std::string custID);

  void followSignOut();

  Query query_;
  AuthSource authSource_;
  cloud::AuthClient* auth_ = nullptr;
  int authListener_ = 0;
  // Bumped on sign-out, so a fetch that started before it does not refill the cache.
  unsigned generation_ = 0;
  std::map<std::string, Effects> kept_;
  std::map<std::string, std::unique_ptr<async::SharedTask<Effects>>> inFlight_;
};

}  // namespace ov
