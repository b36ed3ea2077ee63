#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules of the dentistry panel: SNPs weighed toward more or fewer cavities, their balance and the
// four areas of the mouth.

// Declared in the order of the bars and legends.
enum class CariesEffect { risk, protective, mixed, typical, notRead };
inline constexpr std::array<CariesEffect, 5> kCariesEffects{
    CariesEffect::risk, CariesEffect::protective, CariesEffect::mixed, CariesEffect::typical,
    CariesEffect::notRead};

// Declared in the order of the areas.
enum class CariesGroup { enamel, saliva, immune, other };
inline constexpr std::array<CariesGroup, 4> kCariesGroups{CariesGroup::enamel, CariesGroup::saliva,
                                                          CariesGroup::immune, CariesGroup::other};

struct GroupInfo {
  std::string title;
  std::string summary;
  std::vector<std::string> studies;
  std::vector<std::string> meaning;
  std::vector<std::string> discuss;
};

const GroupInfo& groupInfo(CariesGroup group);

// One SNP with all its rows (an imputed and a measured row of one rsid are one SNP).
class CariesSnp {
 public:
  CariesSnp(std::string rsid, std::vector<LegacyFinding> rows);

  const std::string& rsid() const { return rsid_; }
  const std::string& gene() const { return rows_.front().gene; }
  const std::vector<LegacyFinding>& rows() const { return rows_; }
  const LegacyFinding& first() const { return rows_.front(); }
  const std::string& genotype() const { return rows_.front().genotype; }

  CariesEffect effect() const;
  // 0, 0.5 or 1: the strongest row of the side.
  double riskWeight() const;
  double protectiveWeight() const;
  // A weight of one copy (0.5).
  bool partial() const;
  bool imputed() const;
  // A row's "hemizygous" is the JSON value true.
  bool hemizygous() const;

 private:
  std::string rsid_;
  std::vector<LegacyFinding> rows_;
};

struct Balance {
  double risk = 0;
  double protective = 0;
  int read = 0;
  int total = 0;

  bool operator==(const Balance&) const = default;
};

// Rows grouped by rsid ("*" removed, trimmed) in the order the rsids first occur.
std::vector<CariesSnp> snpsOf(const LegacyReport& report);
CariesEffect effectOf(const LegacyFinding& row);
Balance balanceOf(const std::vector<CariesSnp>& snps);
CariesGroup groupOf(std::string_view gene);
// Addresses in the rows' "extraInfo" and "publicationHighlight", each once.
std::vector<std::string> linksOf(const std::vector<LegacyFinding>& rows);
std::vector<std::string> dentistrySearchFields(const CariesSnp& snp);

}  // namespace ov
