#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/hormone/hormone_snp.h"

namespace ov {

// One pathway of the SNP cards with its counts over all SNPs (search and filter aside).
struct HormoneSnpGroup {
  std::string pathway;
  std::vector<const HormoneSnp*> snps;
  int carried = 0;
  int total = 0;
};

// What the SNP card list shows for a filter and a search.
struct HormoneSnpListing {
  int carried = 0;
  int notRead = 0;
  int total = 0;
  std::vector<HormoneSnpGroup> groups;
  std::vector<const HormoneSnp*> noEffect;

  bool empty() const { return groups.empty() && noEffect.empty(); }
};

// The SNPs (which must outlive the result) grouped by pathway in the pathway order, variants
// with no established effect apart; inside each, most copies first, then by gene.
HormoneSnpListing listHormoneSnps(const std::vector<HormoneSnp>& snps, bool carriedOnly,
                                  const std::string& query);

// One column of the SNP table.
struct HormoneSnpColumn {
  const char* label;
  int width;
  std::function<std::string(const HormoneSnp&)> text;
};
extern const std::vector<HormoneSnpColumn> kHormoneSnpColumns;
inline constexpr int kHormoneSnpCopiesColumn = 4;

// The table's rows sorted by a column ("Copies" by number, not read first; others by text).
std::vector<const HormoneSnp*> sortHormoneSnps(const std::vector<HormoneSnp>& snps, int column,
                                               bool ascending);

}  // namespace ov
