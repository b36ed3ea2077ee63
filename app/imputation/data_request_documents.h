#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/services/report_request_creation.h"
#include "platform/json/json.h"

namespace ov {

// The GraphQL documents of the imputation and data-download requests, as the back end expects
// them, and the reading of their answers. A download is created with the shared
// kCreateReportRequestDocument.
extern const char* const kRequestsByGenomeDocument;
extern const char* const kCreateImputationDocument;

// Variables of the look-up of every request of one type for one genome.
json::Json requestsByGenomeVariables(const std::string& custID, const std::string& reportType);
// Variables of a creation under a key of the caller's making.
json::Json createRequestVariables(const std::string& reportType, const std::string& custID,
                                  const std::string& reportCustID);

// A new request key: the type, the genome and a random UUID, so every request has its own.
std::string newRequestKey(const std::string& reportType, const std::string& custID);

// The requests in the data of a look-up answer (JSON text or an object): "reportRequest",
// decoded again while it is text, as a list of objects (one object counts as a list of one).
// Anything else, or "found" not true, is no request. Throws std::runtime_error when the data is
// text that is not JSON.
std::vector<json::Json> readRequestList(const json::Json& data);

// A member's text form; none when it is absent or null.
std::optional<std::string> memberText(const json::Json& request, const char* member);

// Newest first by "request_createdAt" compared as text, larger first; a request without it
// counts as the empty text (the imputation screen's order).
void sortByCreationText(std::vector<json::Json>& requests);
// Newest first: a request with "request_createdAt" before one without; two with it by that text,
// two without it by "report_custID", larger first (the download screen's order).
void sortNewestFirst(std::vector<json::Json>& requests);

}  // namespace ov
