#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// One medication of the depression report and its side-effect companion: its response studies
// (its own, then the class-wide ones of its classes) and its side-effect studies.
class DrugProfile {
 public:
  DrugProfile(std::string name, std::vector<std::string> classes,
              std::vector<LegacyFinding> responseRows, std::vector<LegacyFinding> sideEffectRows);

  const std::string& name() const { return name_; }
  // Class keys in the order they were linked.
  const std::vector<std::string>& classes() const { return classes_; }
  const std::vector<LegacyFinding>& responseRows() const { return responseRows_; }
  const std::vector<LegacyFinding>& sideEffectRows() const { return sideEffectRows_; }

  std::int64_t better() const;
  std::int64_t mixed() const;
  std::int64_t reduced() const;
  std::int64_t responseCalled() const { return better() + reduced() + mixed(); }
  std::optional<double> responseScore() const;
  std::optional<double> riskScore() const;
  std::vector<std::string> flaggedSideEffects() const;
  bool onMap() const { return responseScore() && riskScore(); }
  std::int64_t studies() const {
    return static_cast<std::int64_t>(responseRows_.size() + sideEffectRows_.size());
  }

 private:
  std::string name_;
  std::vector<std::string> classes_;
  std::vector<LegacyFinding> responseRows_;
  std::vector<LegacyFinding> sideEffectRows_;
};

// The medications a response row speaks of.
std::vector<std::string> responseDrugs(const LegacyFinding& row);
// A study of a whole class of antidepressants ("SSRI" / "SSRI").
bool isClassLevel(const LegacyFinding& row);

// One profile per medication named by either list, most studies first, then by name.
std::vector<DrugProfile> buildDrugProfiles(const std::vector<LegacyFinding>& responseRows,
                                           const std::vector<LegacyFinding>& sideEffectRows);

}  // namespace ov
