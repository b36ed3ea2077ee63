#include "app/models/report_request.h"

namespace ov {

const EnumSchema& reportRequestStatusSchema() {
  static const EnumSchema schema{
      "ReportRequestStatus",
      {"pending", "restoring", "processing", "pending_summary", "completed", "failed"}};
  return schema;
}

const ModelSchema& ReportRequest::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ReportRequest", "ReportRequests", {AuthRule::adminGroup({create, update, delete_, read})},
      {ModelIndex::primary({"report_custID"}),
       ModelIndex::secondary("reportRequestsByCustIDAndRequest_createdAt",
                             {"custID", "request_createdAt"},
                             "listReportRequestByCustIDAndRequest_createdAt")},
      {
          ModelField::required(REPORT_CUSTID, ModelFieldType::id()),
          ModelField::required(REPORTTYPE, ModelFieldType::string()),
          ModelField::required(CUSTID, ModelFieldType::string()),
          ModelField::optional(STATUS, ModelFieldType::enumOf(reportRequestStatusSchema())),
          ModelField::optional(BASETABLES3KEY, ModelFieldType::string()),
          ModelField::optional(RECOMMENDATIONSTABLES3KEY, ModelFieldType::string()),
          ModelField::optional(EXPLANATIONS3KEY, ModelFieldType::string()),
          ModelField::optional(HOLISTICSUMMARYS3KEY, ModelFieldType::string()),
          ModelField::optional(CATEGORYBREAKDOWNS3KEY, ModelFieldType::string()),
          ModelField::optional(PATHWAYDATAS3KEY, ModelFieldType::string()),
          ModelField::optional(PROCESSEDCHROMOSOMES, ModelFieldType::listOfString()),
          ModelField::required(REQUEST_CREATEDAT, ModelFieldType::dateTime()),
      });
  return schema;
}

}  // namespace ov
