/*
 * Carries out the report operations through the GraphQL client and the file service. The two
 * report-request calls pick a document and its variables and go through one sender, which reshapes
 * the reply into an answer; the file calls hand the key on. A helper turns an answer's error list
 * into one line of text.
 */
#include "app/trait_reports/trait_report_backend.h"

#include "app/services/s3_data_service.h"
#include "app/trait_reports/report_request_documents.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/graphql_client.h"

namespace ov {

CloudTraitReportBackend::CloudTraitReportBackend(cloud::CloudClient& cloud,
                                                 const S3DataService& files)
    : cloud_(cloud), files_(files) {}

// Errors in the reply are returned in the answer rather than thrown, and data and errors can both
// be present. The variables are taken by value, so the coroutine owns them while it waits.
async::Task<TraitReportBackend::Answer> CloudTraitReportBackend::send(const char* document,
                                                                      json::Json variables) {
  cloud::GraphQLRequest request{.document = document, .variables = std::move(variables)};
  auto asking = cloud_.api().query(std::move(request));
  cloud::GraphQLResponse response = co_await asking;
  Answer answer;
  // Null data leaves the optional empty, so callers need not recognise the text "null".
  if (!response.data.is_null())
    answer.data = response.dataText();
  for (const auto& error : response.errors) {
    json::Json item = {{"message", error.message}};
    if (!error.errorType.empty())
      item["errorType"] = error.errorType;
    answer.errors.push_back(std::move(item));
  }
  co_return answer;
}

async::Task<TraitReportBackend::Answer> CloudTraitReportBackend::getReportRequest(
    std::string reportCustID) {
  auto sending = send(kGetReportRequestDocument, getReportRequestVariables(reportCustID));
  co_return co_await sending;
}

async::Task<TraitReportBackend::Answer> CloudTraitReportBackend::createReportRequest(
    std::string reportType, std::string custID) {
  auto sending =
      send(kCreateReportRequestDocument, createReportRequestVariables(reportType, custID));
  co_return co_await sending;
}

async::Task<http::Response> CloudTraitReportBackend::getResponse(std::string key) {
  auto getting = files_.getResponse(std::move(key));
  co_return co_await getting;
}

async::Task<std::vector<json::Json>> CloudTraitReportBackend::fetchJsonRows(std::string key) {
  auto fetching = files_.fetchS3JsonData(std::move(key));
  co_return co_await fetching;
}

// An error without a "message" member is written out whole, and so is a value that is not a list.
// An empty list gives an empty text; messages "Denied" and "Timeout" give "Denied; Timeout".
std::string errorListText(const json::Json& errors) {
  if (!errors.is_array())
    return json::textOf(errors);
  std::string text;
  for (const json::Json& error : errors) {
    if (!text.empty())
      text += "; ";
    if (error.is_object() && error.contains("message"))
      text += json::textOf(error["message"]);
    else
      text += json::textOf(error);
  }
  return text;
}

}  // namespace ov
