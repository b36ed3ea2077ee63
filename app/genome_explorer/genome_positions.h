#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

namespace cloud {
class AuthClient;
}

// Sends one GraphQL request as the signed-in user: the cloud client's API in the application.
using GraphQLQuery = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;

struct GenomePosition {
  std::string chrom;  // normalised
  std::int64_t pos = 0;
  std::optional<std::string> ref;
  std::vector<std::string> alts;

  bool operator==(const GenomePosition&) const = default;
};

using GenomePositionMap = std::unordered_map<std::string, GenomePosition>;

// The back end's GRCh38 positions of a genome's SNPs, cached per genome once a query succeeded.
// The cache is emptied when the user signs out.
class GenomePositions {
 public:
  static constexpr const char* kQuery =
      "query GetGenomePositions($custID: String!) {\n"
      "  getGenomePositionsSecure(custID: $custID) {\n"
      "    build\n"
      "    positions\n"
      "  }\n"
      "}";

  // `auth` may be null (no sign-out to follow).
  GenomePositions(GraphQLQuery query, cloud::AuthClient* auth);
  ~GenomePositions();
  GenomePositions(const GenomePositions&) = delete;
  GenomePositions& operator=(const GenomePositions&) = delete;

  // Never fails: any failure writes a diagnostic and gives an empty map, which is not cached.
  async::Task<GenomePositionMap> load(std::string custID);
  bool cached(const std::string& custID) const { return cache_.contains(custID); }
  void clear() { cache_.clear(); }

  // SNP id -> [chromosome, position, ref, "alt,alt"]. Throws json::TypeError when a position is
  // neither a number nor null.
  static GenomePositionMap parse(const json::Json& positions);

 private:
  async::Task<GenomePositionMap> fetch(std::string custID);
  template <class JsonValue>
  static GenomePositionMap parseEntries(const JsonValue& positions);

  GraphQLQuery query_;
  cloud::AuthClient* auth_;
  int authListener_ = 0;
  std::map<std::string, GenomePositionMap> cache_;
};

}  // namespace ov
