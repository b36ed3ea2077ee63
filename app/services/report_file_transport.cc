/*
 * Carries out the two network steps of S3DataService: query() asks for signed addresses through
 * the cloud client, and get() fetches one with its own HTTP client. Neither judges the outcome;
 * GraphQL errors and HTTP statuses are handed on to the service.
 */
#include "app/services/report_file_transport.h"

#include "cloud/api/cloud_client.h"

namespace ov {

ReportFileTransport::ReportFileTransport(cloud::CloudClient& cloud, std::string reportsBucket)
    : cloud_(cloud), reportsBucket_(std::move(reportsBucket)) {}

async::Task<S3DataService::GraphQLAnswer> ReportFileTransport::query(std::string document,
                                                                     json::Json variables) {
  cloud::GraphQLRequest request{.document = std::move(document),
                                .variables = std::move(variables),
                                .authorizationMode = cloud::AuthorizationMode::userPool};
  auto asking = cloud_.api().query(std::move(request));
  cloud::GraphQLResponse response = co_await asking;

  S3DataService::GraphQLAnswer answer;
  // Null data leaves answer.data unset, which the service treats as a failed request.
  if (!response.data.is_null()) {
    answer.data = response.dataText();
  }
  for (const auto& error : response.errors) {
    json::Json item = {{"message", error.message}};
    // Type and path are added only when the server gave them, so the service's error text has no
    // empty members.
    if (!error.errorType.empty()) {
      item["errorType"] = error.errorType;
    }
    if (!error.path.is_null()) {
      item["path"] = error.path;
    }
    answer.errors.push_back(std::move(item));
  }
  co_return answer;
}

async::Task<http::Response> ReportFileTransport::get(std::string url) {
  auto sending = http_.send(http::Request::get(std::move(url)));
  http::Response response = co_await sending;
  co_return response;
}

}  // namespace ov
