// A genome's GRCh38 positions as the back end answers them: the positions object itself, and the
// whole answer with `positions` as an object or as AWSJSON text (encoded once or more). Loading
// never fails (a bad answer reads as no positions); reading an object fails only with
// json::TypeError.
#include <string>

#include "app/genome_explorer/genome_positions.h"
#include "platform/async/run_until_complete.h"
#include "platform/json/type_error.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using ov::json::Json;

ov::async::Task<ov::cloud::GraphQLResponse> answer(ov::cloud::GraphQLResponse response) {
  co_return response;
}

ov::GenomePositionMap loaded(Json data) {
  ov::cloud::GraphQLResponse response;
  response.data = std::move(data);
  ov::GenomePositions positions([response](ov::cloud::GraphQLRequest) { return answer(response); },
                                nullptr);
  return ov::async::runUntilComplete(positions.load("3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(ov::fuzz::textOf(data, size));
  // The positions as AWSJSON text, and that text encoded once more.
  (void)loaded({{"getGenomePositionsSecure", {{"build", "GRCh38"}, {"positions", text}}}});
  // The service writes AWSJSON as UTF-8: bytes that are not become U+FFFD here.
  const std::string encoded =
      Json({{"positions", Json(text)}}).dump(-1, ' ', false, Json::error_handler_t::replace);
  (void)loaded({{"getGenomePositionsSecure", Json(encoded)}});
  Json doc;
  if (!ov::fuzz::parseJson(text, doc))
    return 0;
  (void)loaded(doc);
  (void)loaded({{"getGenomePositionsSecure", {{"build", "GRCh38"}, {"positions", doc}}}});
  try {
    (void)ov::GenomePositions::parse(doc);
  } catch (const ov::json::TypeError&) {
  }
  return 0;
}
