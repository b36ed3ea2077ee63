/*
 * Builds the variables for the look-up and the creation of a report request, and unwraps a look-up
 * answer layer by layer: the data text, the secure object, its "found" flag and then the record,
 * where an absent layer means no request.
 */
#include "app/trait_reports/report_request_documents.h"

#include <stdexcept>

namespace ov {

const char* const kGetReportRequestDocument =
    "query GetReportRequest($mode: String!, $report_custID: String) {\n"
    "        getReportRequestSecure(mode: $mode, report_custID: $report_custID) {\n"
    "          found\n"
    "          reportRequest\n"
    "        }\n"
    "      }";

json::Json getReportRequestVariables(const std::string& reportCustID) {
  return json::Json{{"mode", "byReportCustID"}, {"report_custID", reportCustID}};
}

json::Json createReportRequestVariables(const std::string& reportType, const std::string& custID) {
  return json::Json{{"reportType", reportType}, {"custID", custID}};
}

std::optional<json::Json> readReportRequest(const std::optional<std::string>& data) {
  if (!data)
    return std::nullopt;
  // The last two arguments turn parse exceptions off: malformed text comes back as a discarded
  // value, which the next check turns into this function's own error.
  const json::Json decoded = json::Json::parse(*data, nullptr, false);
  if (decoded.is_discarded())
    throw std::runtime_error("The report request answer is not JSON");
  if (!decoded.is_object())
    return std::nullopt;
  const auto secure = decoded.find("getReportRequestSecure");
  if (secure == decoded.end() || !secure->is_object())
    return std::nullopt;
  const auto found = secure->find("found");
  // The kind is tested before get<bool>(), so "found": "true" sent as text counts as not found
  // instead of raising a type error.
  if (found == secure->end() || !found->is_boolean() || !found->get<bool>())
    return std::nullopt;
  const auto request = secure->find("reportRequest");
  if (request == secure->end() || request->is_null())
    return std::nullopt;
  json::Json record = json::decodeJsonText(*request);
  if (!record.is_object())
    throw std::runtime_error("The report request is not an object");
  return record;
}

std::string reportKeyOf(const std::string& reportType, const std::string& custID) {
  return reportType + "_" + custID;
}

}  // namespace ov
