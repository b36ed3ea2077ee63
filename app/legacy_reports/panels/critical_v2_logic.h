#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov::critical {

// Rules of the second version of the basic critical report: the report-level summary of its
// `extra`, the rows of its four sections, a row's confidence and the service's fixed codes.

struct V2Condition {
  std::string condition;
  std::vector<std::string> genes;
  std::int64_t knownVariants = 0;
  std::int64_t checked = 0;
  std::int64_t notAssessed = 0;
  std::int64_t detected = 0;
  std::int64_t carriers = 0;
  std::int64_t unconfirmed = 0;
  // Not-assessed locations per not-read reason code, in document order.
  std::vector<std::pair<std::string, std::int64_t>> notAssessedBy;

  static V2Condition fromJson(const json::Json& object);
};

struct V2Summary {
  std::string masterVersion;
  std::optional<std::string> cluster;
  std::int64_t clusterFiles = 0;
  std::vector<std::string> flags;
  std::int64_t variantsInMaster = 0;
  std::int64_t checked = 0;
  std::int64_t findings = 0;
  std::int64_t unconfirmed = 0;
  std::int64_t carriers = 0;
  std::int64_t notReported = 0;
  // By name lower-cased, in UTF-16 code-unit order.
  std::vector<V2Condition> conditions;

  // Throws json::TypeError for counts and lists of the wrong kind.
  static V2Summary of(const LegacyReport& report);
  // The file was matched to a chip type.
  bool chipRecognised() const;
};

enum class V2Confidence { higher, moderate, low };

std::vector<LegacyFinding> v2Section(const LegacyReport& report, const std::string& id);
std::optional<V2Confidence> v2Confidence(const LegacyFinding& row);
std::string v2NotReadText(const std::string& code);
std::string v2ReasonText(const std::string& code);
// An allele frequency worded against gnomAD.
std::string v2PctText(double frequency);
std::vector<std::string> v2SearchFields(const LegacyFinding& row);

}  // namespace ov::critical
