#include "app/genome_explorer/genome_positions.h"

#include "app/genome_explorer/explorer_text.h"
#include "app/genome_explorer/genome_reference.h"
#include "cloud/auth/auth_client.h"
#include "platform/async/errors.h"
#include "platform/log/log.h"

namespace ov {
namespace {

std::string errorsText(const std::vector<cloud::GraphQLResponseError>& errors) {
  json::Json list = json::Json::array();
  for (const auto& error : errors) {
    json::Json entry = {{"message", error.message}};
    if (!error.errorType.empty())
      entry["errorType"] = error.errorType;
    list.push_back(std::move(entry));
  }
  return json::textOf(list);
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
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& error) {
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
    throw std::runtime_error(errorsText(response.errors));
  const json::Json data = json::decodeJsonText(response.data);
  const json::Json* answer = data.is_object() && data.contains("getGenomePositionsSecure")
                                 ? &data["getGenomePositionsSecure"]
                                 : nullptr;
  json::Json positions;
  if (answer != nullptr) {
    const json::Json record = json::decodeJsonText(*answer);
    if (record.is_object() && record.contains("positions"))
      positions = json::decodeJsonText(record["positions"]);
  }
  if (!positions.is_object())
    throw std::runtime_error("no positions");
  co_return parse(positions);
}

GenomePositionMap GenomePositions::parse(const json::Json& positions) {
  GenomePositionMap map;
  for (const auto& [rsid, value] : positions.items()) {
    if (!value.is_array() || value.size() < 2)
      continue;
    const json::Json& at = value[1];
    if (at.is_null())
      continue;
    if (!at.is_number())
      throw json::TypeError("position of " + rsid + " is not a number");
    GenomePosition position;
    position.pos = json::asInt(at, "position");
    if (value.size() >= 3 && !value[2].is_null()) {
      std::string ref = json::textOf(value[2]);
      if (!ref.empty())
        position.ref = std::move(ref);
    }
    if (value.size() >= 4 && !value[3].is_null()) {
      for (std::string_view piece : explorer_text::split(json::textOf(value[3]), ",")) {
        if (!piece.empty())
          position.alts.emplace_back(piece);
      }
    }
    position.chrom = normalizeChrom(json::textOf(value[0]));
    map[rsid] = std::move(position);
  }
  return map;
}

}  // namespace ov
