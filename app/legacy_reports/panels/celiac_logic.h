#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules of the celiac panel: the HLA-DQ types read from tag SNPs, the five-digit haplotype code
// and the study group it places the customer in.

// Declared in the order of the haplotype code's digits.
enum class DqType { dq22, dq4, dq25, dq7, dq8 };
// The order in which the types are listed.
inline constexpr std::array<DqType, 5> kListedDqTypes{DqType::dq25, DqType::dq22, DqType::dq8,
                                                      DqType::dq7, DqType::dq4};

// "DQ2.2", "DQ4", "DQ2.5", "DQ7", "DQ8".
std::string dqLabel(DqType type);
// "DqType.dq22".
std::string toString(DqType type);

struct CeliacGroup {
  std::string group;
  std::int64_t rank = 0;
  double prevalencePct = 0;
  double antibodyPct = 0;
  std::vector<std::string> codes;

  // The name holds "negative" in any case.
  bool isNegative() const;
};

struct GroupCall {
  std::optional<CeliacGroup> group;
  std::optional<std::string> legacyGroup;
  std::optional<std::string> note;

  // A group is assigned and the older report named another one (or none).
  bool differsFromOriginal() const;
};

// Rows of every section with the id "genes" / "hla", in document order.
std::vector<LegacyFinding> geneRows(const LegacyReport& report);
std::vector<LegacyFinding> hlaRows(const LegacyReport& report);
// The study groups of the document's "interpretation", by rank. Throws json::TypeError when the
// list or an entry has the wrong shape.
std::vector<CeliacGroup> interpretation(const LegacyReport& report);
// Five digits 0 to 2: copies of DQ2.2, DQ4, DQ2.5, DQ7 and DQ8. A well-formed stored code wins.
std::string haplotypeCode(const LegacyReport& report);
// The four tags of DQ2.5, DQ8 and DQ2.2 were all genotyped.
bool keyTagsRead(const LegacyReport& report);
GroupCall celiacGroup(const LegacyReport& report);
std::optional<DqType> tagTypeOf(const LegacyFinding& row);
// Copies of each type in the listed order.
std::vector<std::pair<DqType, int>> typesFound(const LegacyReport& report);
// A percentage as people per thousand: "about 25 in 1,000".
std::string perThousand(double percent);
std::vector<std::string> celiacSearchFields(const LegacyFinding& row);

}  // namespace ov
