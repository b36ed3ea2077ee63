#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

class S3DataService;

// The report files the explorer reads: trait base tables and stored legacy reports.
class GenomeReportFiles {
 public:
  virtual ~GenomeReportFiles() = default;
  // A JSON list of row objects.
  virtual async::Task<std::vector<json::Json>> fetchJsonRows(std::string key) = 0;
  // The first variant's stored report of a panel, or none.
  virtual async::Task<std::optional<LegacyReport>> loadLegacy(
      std::string custID, std::string panel, std::vector<std::string> variants) = 0;
};

// Through the report-file service and the customer's stored legacy reports.
class StoredGenomeReportFiles : public GenomeReportFiles {
 public:
  // `files` outlives this.
  explicit StoredGenomeReportFiles(const S3DataService& files) : files_(files) {}
  async::Task<std::vector<json::Json>> fetchJsonRows(std::string key) override;
  async::Task<std::optional<LegacyReport>> loadLegacy(std::string custID, std::string panel,
                                                      std::vector<std::string> variants) override;

 private:
  const S3DataService& files_;
};

}  // namespace ov
