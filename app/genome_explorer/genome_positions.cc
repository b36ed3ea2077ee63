#include "app/genome_explorer/genome_positions.h"

#include <cmath>
#include <type_traits>

#include "app/genome_explorer/explorer_text.h"
#include "app/genome_explorer/genome_reference.h"
#include "cloud/api/graphql_error_text.h"
#include "cloud/auth/auth_client.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {
namespace {

// The text form of a value of either JSON flavour.
template <class JsonValue>
std::string textOf(const JsonValue& value) {
  if (value.is_string())
    return value.template get_ref<const std::string&>();
  if constexpr (std::is_same_v<JsonValue, json::Json>) {
    return json::textOf(value);
  } else {
    return json::textOf(json::Json(value));
  }
}

}  // namespace

GenomePositions::GenomePositions(GraphQLQuery query, cloud::AuthClient* auth)
    : query_(std::move(query)), auth_(auth) {
  if (auth_ != nullptr) {
    authListener_ = auth_->listen([this](cloud::AuthEvent event) {
      if (event == cloud::AuthEvent::signedOut)
        cache_.clear();
    });
  }
}

GenomePositions::~GenomePositions() {
  if (auth_ != nullptr)
    auth_->unlisten(authListener_);
}

async::Task<GenomePositionMap> GenomePositions::load(std::string custID) {
  if (auto it = cache_.find(custID); it != cache_.end())
    co_return it->second;
  try {
    auto fetching = fetch(custID);
    GenomePositionMap positions = co_await fetching;
    cache_[custID] = positions;
    co_return positions;
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Genome Explorer: positions unavailable (") + error.what() +
                    "); using gene midpoints");
  }
  co_return GenomePositionMap{};
}

async::Task<GenomePositionMap> GenomePositions::fetch(std::string custID) {
  cloud::GraphQLRequest request;
  request.document = kQuery;
  request.operationName = "GetGenomePositions";
  request.variables = {{"custID", custID}};
  auto asking = query_(std::move(request));
  const cloud::GraphQLResponse response = co_await asking;
  if (response.hasErrors() || response.data.is_null())
    throw std::runtime_error(cloud::errorListText(response.errors));
  const json::Json data = json::decodeJsonText(response.data);
  const json::Json* answer = data.is_object() && data.contains("getGenomePositionsSecure")
                                 ? &data["getGenomePositionsSecure"]
                                 : nullptr;
  if (answer == nullptr)
    throw std::runtime_error("no positions");
  const json::Json record = json::decodeJsonText(*answer);
  if (!record.is_object() || !record.contains("positions"))
    throw std::runtime_error("no positions");
  const json::Json& positions = record["positions"];
  if (positions.is_object())
    co_return parse(positions);
  // AWSJSON text, maybe encoded more than once. Decoded into a sorted map: the answer's key order
  // means nothing, and an ordered object would make a large answer quadratic to parse.
  nlohmann::json decoded = nlohmann::json(positions);
  while (decoded.is_string()) {
    const std::string text = decoded.get<std::string>();
    decoded = nlohmann::json::parse(text, nullptr, false);
    if (decoded.is_discarded())
      throw std::runtime_error("no positions");
  }
  if (!decoded.is_object())
    throw std::runtime_error("no positions");
  co_return parseEntries(decoded);
}

GenomePositionMap GenomePositions::parse(const json::Json& positions) {
  return parseEntries(positions);
}

template <class JsonValue>
GenomePositionMap GenomePositions::parseEntries(const JsonValue& positions) {
  GenomePositionMap map;
  map.reserve(positions.size());
  for (const auto& [rsid, value] : positions.items()) {
    if (!value.is_array() || value.size() < 2)
      continue;
    const JsonValue& at = value[1];
    if (at.is_null())
      continue;
    if (!at.is_number())
      throw json::TypeError("position of " + rsid + " is not a number");
    GenomePosition position;
    if (at.is_number_float()) {
      const double number = at.template get<double>();
      if (!(std::abs(number) < 9.2e18))
        throw json::TypeError("position of " + rsid + " is out of range");
      position.pos = static_cast<std::int64_t>(number);
    } else {
      position.pos = at.template get<std::int64_t>();
    }
    if (value.size() >= 3 && !value[2].is_null()) {
      std::string ref = textOf(value[2]);
      if (!ref.empty())
        position.ref = std::move(ref);
    }
    if (value.size() >= 4 && !value[3].is_null()) {
      const std::string alts = textOf(value[3]);  // split returns views into it
      for (std::string_view piece : explorer_text::split(alts, ",")) {
        if (!piece.empty())
          position.alts.emplace_back(piece);
      }
    }
    position.chrom = normalizeChrom(textOf(value[0]));
    map[rsid] = std::move(position);
  }
  return map;
}

}  // namespace ov
