/*
 * Builds the variables and keys of the look-up and creation requests and turns a loosely typed
 * answer into a list of JSON objects. readRequestList takes off the layers of text encoding, and
 * memberText then reads single fields so that the two sorts can compare them. Nothing here sends a
 * request or keeps state, so the order of calls is the caller's: read the list first, then sort
 * it.
 */
#include "app/imputation/data_request_documents.h"

#include <algorithm>
#include <stdexcept>

#include "platform/crypto/random.h"

namespace ov {

const char* const kRequestsByGenomeDocument =
    "query GetReportRequest($mode: String!, $custID: String, $reportType: String) {\n"
    "        getReportRequestSecure(mode: $mode, custID: $custID, reportType: $reportType) {\n"
    "          found\n"
    "          reportRequest\n"
    "        }\n"
    "      }";

const char* const kCreateImputationDocument =
    "mutation CreateReportRequest($reportType: String!, $custID: String!, $report_custID: String) "
    "{\n"
    "        createReportRequestSecure(reportType: $reportType, custID: $custID, report_custID: "
    "$report_custID) {\n"
    "          report_custID\n"
    "          status\n"
    "        }\n"
    "      }";

json::Json requestsByGenomeVariables(const std::string& custID, const std::string& reportType) {
  return json::Json{{"mode", "byCustIDAndType"}, {"custID", custID}, {"reportType", reportType}};
}

json::Json createRequestVariables(const std::string& reportType, const std::string& custID,
                                  const std::string& reportCustID) {
  return json::Json{
      {"reportType", reportType}, {"custID", custID}, {"report_custID", reportCustID}};
}

// The caller knows the key before the answer comes, so it can already name the new request in its
// own state.
std::string newRequestKey(const std::string& reportType, const std::string& custID) {
  return reportType + "_" + custID + "_" + crypto::uuidV4();
}

std::vector<json::Json> readRequestList(const json::Json& data) {
  json::Json decoded = data;
  if (decoded.is_string()) {
    // With exceptions switched off, parse hands back a discarded value for bad text, which becomes
    // the runtime_error below.
    decoded = json::Json::parse(decoded.get<std::string>(), nullptr, false);
    if (decoded.is_discarded())
      throw std::runtime_error("The report request answer is not JSON");
  }
  if (!decoded.is_object())
    return {};
  const auto secure = decoded.find("getReportRequestSecure");
  if (secure == decoded.end() || !secure->is_object())
    return {};
  const auto found = secure->find("found");
  // This compares JSON values, so the text "true" or the number 1 does not count as found.
  if (found == secure->end() || *found != true)
    return {};
  const auto field = secure->find("reportRequest");
  if (field == secure->end())
    return {};
  // Both the field and each list entry may be JSON held as text, so both are decoded; an entry
  // that does not decode to an object is dropped.
  const json::Json value = json::decodeJsonText(*field);
  std::vector<json::Json> requests;
  if (value.is_object()) {
    requests.push_back(value);
  } else if (value.is_array()) {
    for (const json::Json& item : value) {
      json::Json request = json::decodeJsonText(item);
      if (request.is_object())
        requests.push_back(std::move(request));
    }
  }
  return requests;
}

std::optional<std::string> memberText(const json::Json& request, const char* member) {
  if (!request.is_object())
    return std::nullopt;
  const auto found = request.find(member);
  if (found == request.end() || found->is_null())
    return std::nullopt;
  return json::textOf(*found);
}

void sortByCreationText(std::vector<json::Json>& requests) {
  std::stable_sort(requests.begin(), requests.end(), [](const json::Json& a, const json::Json& b) {
    // The comparison must stay strict, as std::stable_sort requires; requests with equal text keep
    // the order of the answer. Text order matches time order as long as the stamps share one
    // format: "2024-05-02" comes before "2024-05-01".
    return memberText(a, "request_createdAt").value_or("") >
           memberText(b, "request_createdAt").value_or("");
  });
}

void sortNewestFirst(std::vector<json::Json>& requests) {
  std::stable_sort(requests.begin(), requests.end(), [](const json::Json& a, const json::Json& b) {
    const auto createdA = memberText(a, "request_createdAt");
    const auto createdB = memberText(b, "request_createdAt");
    if (createdA && createdB)
      return *createdA > *createdB;
    // With exactly one stamp present, the request that has it goes first: true when it is a, false
    // when it is b.
    if (createdA || createdB)
      return createdA.has_value();
    return memberText(a, "report_custID").value_or("") >
           memberText(b, "report_custID").value_or("");
  });
}

}  // namespace ov
