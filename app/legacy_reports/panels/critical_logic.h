#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/critical_freqs.h"

namespace ov::critical {

// Rules of the critical genetics panel: the basic panel (chip or imputed data) judged against
// population frequencies, and the whole-genome panel read from ClinVar classes and its summary.

// In rank order (also the order of the bar and the legend).
enum class SnpStatus { rareVariant, hemochromatosis, commonVariant, typical, notRead };
inline constexpr std::array<SnpStatus, 5> kSnpStatuses{
    SnpStatus::rareVariant, SnpStatus::hemochromatosis, SnpStatus::commonVariant,
    SnpStatus::typical, SnpStatus::notRead};

enum class ConditionStatus { rareVariant, hemochromatosis, commonOnly, noneFound, notTested };

enum class ClinVarClass { pathogenic, uncertain, benign, other };
inline constexpr std::array<ClinVarClass, 4> kClinVarClasses{
    ClinVarClass::pathogenic, ClinVarClass::uncertain, ClinVarClass::benign, ClinVarClass::other};

inline constexpr const char* kC282y = "rs1800562";
inline constexpr const char* kH63d = "rs1799945";

class CriticalCondition {
 public:
  CriticalCondition(std::string condition, std::vector<LegacyFinding> rows);

  const std::string& condition() const { return condition_; }
  const std::vector<LegacyFinding>& rows() const { return rows_; }

  ConditionStatus status() const;
  // Rows with a copy count.
  std::int64_t read() const;
  // Trimmed gene names, each once, first seen first, empty ones left out.
  std::vector<std::string> genes() const;

 private:
  std::string condition_;
  std::vector<LegacyFinding> rows_;
};

// Basic panel.
// Variant copies by zygosity, hemizygous calls included; none when the row was not read.
std::optional<int> variantCopies(const LegacyFinding& row);
bool isHemizygous(const LegacyFinding& row);
SnpStatus snpStatus(const LegacyFinding& row);
const CriticalFreq* freqOf(const LegacyFinding& row);
bool isCommon(const LegacyFinding& row);
bool isHfeRow(const LegacyFinding& row);
// The population line under a SNP; none without a measured frequency.
std::optional<std::string> frequencyLine(const LegacyFinding& row);
// A share (0 to 1) as a percentage: "91%", "2.4%", "0.20%", "less than 0.1%".
std::string pctText(double share);
// What the C282Y and H63D rows among `rows` mean together; none without a conclusion.
std::optional<std::string> hfeReading(const std::vector<LegacyFinding>& rows);
// By status, then by the name lower-cased in UTF-16 code-unit order.
std::vector<CriticalCondition> conditionsOf(const LegacyReport& report);
// Distinct trimmed non-empty gene names of the rows.
std::int64_t distinctGenes(const std::vector<LegacyFinding>& rows);
std::vector<std::string> criticalSearchFields(const LegacyFinding& row);
// The rsid as stored, gene, genotype, then the row's fields of `keys`.
std::vector<std::string> rowSearchFields(const LegacyFinding& row,
                                         std::initializer_list<const char*> keys);

// Whole-genome panel.
struct WgsCondition {
  std::string condition;
  std::vector<std::string> genes;
  std::int64_t locations = 0;
  std::int64_t notAssessed = 0;
  std::int64_t detected = 0;

  // Throws json::TypeError for values of the wrong kind.
  static WgsCondition fromJson(const json::Json& object);
};

std::vector<WgsCondition> wgsConditionsOf(const LegacyReport& report);
std::vector<LegacyFinding> wgsDetected(const LegacyReport& report);
std::int64_t wgsTotal(const LegacyReport& report, const char* key);
ClinVarClass clinVarClass(const std::string& pathogenicity);
bool isRecessive(const LegacyFinding& row);
std::vector<std::string> wgsSearchFields(const LegacyFinding& row);

}  // namespace ov::critical
