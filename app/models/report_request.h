#pragma once

#include "cloud/model/model_schema.h"

namespace ov {

// A server-side report or data job. Readers compare the answer's "status" text with the names
// of reportRequestStatusSchema(); the application has no typed record.
class ReportRequest {
 public:
  static constexpr QueryField REPORT_CUSTID{"report_custID"};
  static constexpr QueryField REPORTTYPE{"reportType"};
  static constexpr QueryField CUSTID{"custID"};
  static constexpr QueryField STATUS{"status"};
  static constexpr QueryField BASETABLES3KEY{"baseTableS3Key"};
  static constexpr QueryField RECOMMENDATIONSTABLES3KEY{"recommendationsTableS3Key"};
  static constexpr QueryField EXPLANATIONS3KEY{"explanationS3Key"};
  static constexpr QueryField HOLISTICSUMMARYS3KEY{"holisticSummaryS3Key"};
  static constexpr QueryField CATEGORYBREAKDOWNS3KEY{"categoryBreakdownS3Key"};
  static constexpr QueryField PATHWAYDATAS3KEY{"pathwayDataS3Key"};
  static constexpr QueryField PROCESSEDCHROMOSOMES{"processedChromosomes"};
  static constexpr QueryField REQUEST_CREATEDAT{"request_createdAt"};

  static const ModelSchema& schema();
};

const EnumSchema& reportRequestStatusSchema();

}  // namespace ov
