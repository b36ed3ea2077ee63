/*
 * Reads the hub's data through the cloud client as coroutines, turning each answer into a plain
 * value, a details answer or an empty optional. The client is held by reference and has to outlive
 * every running task.
 */
#include "app/hub/account_details_backend.h"

#include "app/genome_list/genome_list_model.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"

namespace ov {

// The list backend lives in this coroutine's frame, so it stays alive until the awaited task has
// ended.
async::Task<std::string> CloudGenomeHubBackend::userEmail() {
  CloudGenomeListBackend list(client_);
  auto emailTask = list.userEmail();
  co_return co_await emailTask;
}

async::Task<GenomeHubBackend::DetailsAnswer> CloudGenomeHubBackend::getAccountDetails(
    std::string custID) {
  const cloud::GraphQLRequest request =
      cloud::ModelRequests::get(AccountDetails::schema(), AccountDetailsModelIdentifier(custID));
  auto responseTask = client_.api().query(request);
  const cloud::GraphQLResponse response = co_await responseTask;
  DetailsAnswer answer;
  for (const auto& error : response.errors)
    answer.errors.push_back(json::Json{{"message", error.message}, {"errorType", error.errorType}});
  // Details are decoded only from an answer without errors. When the model is missing or of
  // another type, the cast gives null and the caller gets neither details nor errors, so empty
  // errors alone do not prove that details exist.
  if (answer.errors.empty()) {
    const auto model = cloud::decodeModel(AccountDetails::classType(), request, response);
    if (const auto* details = dynamic_cast<const AccountDetails*>(model.get()))
      answer.details = *details;
  }
  co_return answer;
}

async::Task<bool> CloudGenomeHubBackend::totpEnabled() {
  auto preferenceTask = client_.auth().fetchMfaPreference();
  const cloud::MfaPreference preference = co_await preferenceTask;
  co_return preference.enabled.count(cloud::MfaType::totp) > 0;
}

async::Task<std::optional<json::Json>> CloudGenomeHubBackend::getReportRequest(
    std::string reportCustID) {
  cloud::GraphQLRequest request;
  request.operationName = "GetReportRequest";
  request.document =
      "query GetReportRequest($mode: String!, $report_custID: String) { "
      "getReportRequestSecure(mode: $mode, report_custID: $report_custID) { found reportRequest "
      "} }";
  request.variables = {{"mode", "byReportCustID"}, {"report_custID", reportCustID}};
  auto responseTask = client_.api().query(request);
  const cloud::GraphQLResponse response = co_await responseTask;
  // Errors and null data both become an empty result, so a caller cannot tell a failed request
  // from one without data.
  if (response.hasErrors() || response.data.is_null())
    co_return std::nullopt;
  co_return response.data;
}

}  // namespace ov
