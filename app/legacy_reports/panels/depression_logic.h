#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules of the depression panel: what a published finding predicts about the response to its
// treatment, the study populations, the treatment classes and the summary of one class.

enum class PredictedResponse { better, mixed, reduced, noData };
inline constexpr std::array<PredictedResponse, 4> kPredictedResponses{
    PredictedResponse::better, PredictedResponse::mixed, PredictedResponse::reduced,
    PredictedResponse::noData};

enum class ClassLean { better, reduced, mixed, noData };

// "PredictedResponse.better", "ClassLean.noData".
std::string toString(PredictedResponse response);
std::string toString(ClassLean lean);

struct TreatmentClassInfo {
  std::string label;
  std::string description;
  bool operator==(const TreatmentClassInfo&) const = default;
};

// Counts per response, always all four, in the order of kPredictedResponses.
using ResponseCounts = std::array<std::int64_t, 4>;

PredictedResponse predictedResponse(const LegacyFinding& row);
std::optional<std::int64_t> responseAlleleCopies(const LegacyFinding& row);
bool isDoseFinding(const LegacyFinding& row);
// Populations named by the rows ("" and "Undefined" are none), most rows first, ties by first
// appearance.
std::vector<std::string> studyPopulations(const std::vector<LegacyFinding>& rows);
// The rows of `population` plus those that are not population-specific; all rows without one.
std::vector<LegacyFinding> forPopulation(const std::vector<LegacyFinding>& rows,
                                         const std::optional<std::string>& population);
TreatmentClassInfo treatmentClassInfo(const std::string& key);
std::vector<std::string> depressionSearchFields(const LegacyFinding& row);
// The number of rows per predicted response.
ResponseCounts responseCountsOf(const std::vector<LegacyFinding>& rows);

// The rows of one treatment class.
class TreatmentClassSummary {
 public:
  TreatmentClassSummary(std::string key, std::vector<LegacyFinding> findings);

  const std::string& key() const { return key_; }
  const TreatmentClassInfo& info() const { return info_; }
  const std::vector<LegacyFinding>& findings() const { return findings_; }
  const ResponseCounts& counts() const { return counts_; }
  std::int64_t count(PredictedResponse response) const {
    return counts_[static_cast<std::size_t>(response)];
  }

  std::int64_t called() const;
  std::int64_t strength() const;
  ClassLean lean() const;

 private:
  std::string key_;
  TreatmentClassInfo info_;
  std::vector<LegacyFinding> findings_;
  ResponseCounts counts_{};
};

// One summary per "class" text, unreadable classes last, the others strongest first; ties keep
// the order of first appearance.
std::vector<TreatmentClassSummary> summarizeByClass(const std::vector<LegacyFinding>& rows);

// Every row of every section of a report, copied in order.
std::vector<LegacyFinding> findingsOf(const LegacyReport& report);
// The companion "side_effects" of a depression report, or none.
const LegacyReport* sideEffectsOf(const LegacyReport& report);

}  // namespace ov
