/*
 * Holds the mutation text; reportType and custID are required variables, report_custID may be left
 * out, and the selected fields decide what the answer carries.
 */
#include "app/services/report_request_creation.h"

namespace ov {

const char* const kCreateReportRequestDocument =
    "mutation CreateReportRequest($reportType: String!, $custID: String!, $report_custID: String) "
    "{\n"
    "        createReportRequestSecure(reportType: $reportType, custID: $custID, report_custID: "
    "$report_custID) {\n"
    "          report_custID\n"
    "          reportType\n"
    "          custID\n"
    "          status\n"
    "          request_createdAt\n"
    "        }\n"
    "      }";

}  // namespace ov
