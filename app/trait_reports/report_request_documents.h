#pragma once

#include <optional>
#include <string>

#include "app/services/report_request_creation.h"
#include "platform/json/json.h"

namespace ov {

// The GraphQL look-up of a report request, as the back end expects it; the creation is shared.
extern const char* const kGetReportRequestDocument;

// The variables of each: a look-up by report key, and a creation that sends only the type and
// the genome (the server forms the key).
json::Json getReportRequestVariables(const std::string& reportCustID);
json::Json createReportRequestVariables(const std::string& reportType, const std::string& custID);

// The request record in the `data` text of a GetReportRequest answer: none when the answer has
// no data, "found" is not true or no record came; the record is decoded again while it is text.
// Throws std::runtime_error when the data is not JSON or the record is not an object.
std::optional<json::Json> readReportRequest(const std::optional<std::string>& data);

// The report key of a report type and a genome: "histamineV2_<custID>".
std::string reportKeyOf(const std::string& reportType, const std::string& custID);

}  // namespace ov
