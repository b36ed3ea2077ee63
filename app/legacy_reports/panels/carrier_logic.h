#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules of the carrier panel: recessive conditions and drug topics grouped by "topic", their
// statuses, and the chances for a child from both parents' variant copies.

// In rank order (also the order of the bar and the legend).
enum class CarrierStatus { twoCopies, twoVariants, carrier, notDetected, notTested };
inline constexpr std::array<CarrierStatus, 5> kCarrierStatuses{
    CarrierStatus::twoCopies, CarrierStatus::twoVariants, CarrierStatus::carrier,
    CarrierStatus::notDetected, CarrierStatus::notTested};

enum class DrugStatus { mayDiffer, typical, notTested };

// Variant copies by zygosity: 0, 1 or 2; none when the row was not read (hemizygous calls too).
std::optional<int> variantCopies(const LegacyFinding& row);

class Condition {
 public:
  Condition(std::string topic, std::vector<LegacyFinding> rows);

  const std::string& topic() const { return topic_; }
  const std::string& gene() const { return gene_; }
  const std::vector<LegacyFinding>& rows() const { return rows_; }

  CarrierStatus status() const;
  std::int64_t read() const;
  std::int64_t total() const { return static_cast<std::int64_t>(rows_.size()); }
  bool positive() const;
  // Two variants on unknown copies count as two copies.
  int copiesForInheritance() const;

 private:
  std::string topic_;
  std::string gene_;
  std::vector<LegacyFinding> rows_;
};

class DrugTopic {
 public:
  DrugTopic(std::string topic, std::vector<LegacyFinding> rows);

  const std::string& topic() const { return topic_; }
  const std::vector<LegacyFinding>& rows() const { return rows_; }

  DrugStatus status() const;
  // A trait rather than a drug response ("Caffeine Metabolism" and two more).
  bool otherTrait() const;

 private:
  std::string topic_;
  std::vector<LegacyFinding> rows_;
};

// The outcome of one pregnancy; the three add up to 1.
struct ChildChances {
  double affected = 0;
  double carrier = 0;
  double neither = 0;
};

// Rows of every section with the id "carrier" / "drug", in report order.
std::vector<LegacyFinding> carrierRows(const LegacyReport& report);
std::vector<LegacyFinding> drugRows(const LegacyReport& report);
// The gene trimmed, with the misspellings "CTFR" and "TPMP" corrected.
std::string displayGene(const std::string& gene);
// By status, then by topic in UTF-16 code-unit order.
std::vector<Condition> conditionsOf(const LegacyReport& report);
std::vector<DrugTopic> drugTopicsOf(const LegacyReport& report);
// Copies of each parent, 0 to 2.
ChildChances childChances(int parentCopies, int partnerCopies);
// rsid, gene as stored, display gene, genotype, topic.
std::vector<std::string> carrierSearchFields(const LegacyFinding& row);

}  // namespace ov
