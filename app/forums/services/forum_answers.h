#pragma once

#include <optional>
#include <string_view>

#include "cloud/api/graphql_response.h"
#include "platform/json/json_text.h"

namespace ov {

// The decoded `data` of an answer without errors; none when it has errors or no data.
std::optional<json::Json> answeredData(const cloud::GraphQLResponse& response);

// `object[key]`, or null when `object` is not an object or lacks the key.
const json::Json& fieldOf(const json::Json& object, std::string_view key);

// The objects of `object[key].items`, in their order; none missing gives an empty list.
json::Json itemsOf(const json::Json& object, std::string_view key);

}  // namespace ov
