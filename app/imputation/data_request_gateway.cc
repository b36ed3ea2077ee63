/*
 * Adapts the cloud client to GraphQLSend and prepares error and diagnostic texts.
 */
#include "app/imputation/data_request_gateway.h"

#include "cloud/api/cloud_client.h"
#include "cloud/api/graphql_client.h"
#include "platform/log/redact.h"

namespace ov {

GraphQLSend cloudGraphQLSend(cloud::CloudClient& cloud) {
  // The client is captured by reference, so it must outlive the returned function.
  return [&cloud](cloud::GraphQLRequest request) { return cloud.api().query(std::move(request)); };
}

std::string errorsText(const std::vector<cloud::GraphQLResponseError>& errors) {
  std::string text;
  for (const auto& error : errors) {
    if (!text.empty())
      text += "; ";
    text += error.message;
  }
  return text;
}

std::string loggable(std::string line, const std::string& custID) {
  if (!custID.empty()) {
    const std::string shortId = log::shortenId(custID);
    // Resuming after the inserted text ends the loop even if the short id still contains the whole
    // one.
    for (std::size_t at = line.find(custID); at != std::string::npos;
         at = line.find(custID, at + shortId.size()))
      line.replace(at, custID.size(), shortId);
  }
  return log::redact(line);
}

}  // namespace ov
