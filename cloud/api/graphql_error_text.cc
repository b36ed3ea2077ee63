/*
 * Turns GraphQL errors into text, either a JSON array that leaves out empty error types or a plain
 * joined line.
 */
#include "cloud/api/graphql_error_text.h"

namespace ov::cloud {

std::string errorListText(const std::vector<GraphQLResponseError>& errors) {
  json::Json list = json::Json::array();
  for (const auto& error : errors) {
    json::Json entry = {{"message", error.message}};
    if (!error.errorType.empty())
      entry["errorType"] = error.errorType;
    list.push_back(std::move(entry));
  }
  return json::textOf(list);
}

std::string joinedErrorMessages(const std::vector<GraphQLResponseError>& errors) {
  std::string joined;
  for (const auto& error : errors) {
    // Messages "a" and "b" give "a, b"; no errors give an empty string.
    if (!joined.empty())
      joined += ", ";
    joined += error.message;
  }
  return joined;
}

}  // namespace ov::cloud
