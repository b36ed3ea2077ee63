#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/json.h"

namespace ov {

// One SNP row of the hormone report with its reading rules; the SNP report and the PDF read
// the same records.
struct HormoneSnp {
  std::string gene;
  std::string fullName;
  std::string rsid;
  std::string pathway;
  std::string genotype;  // the alleles joined by "/", empty when unreadable
  std::string riskAllele;
  std::string hetEffect;
  std::string homEffect;
  std::string geneFunction;
  std::string nonPharma;
  std::string pharma;
  std::string avoid;
  std::optional<int> copies;  // none: not read
  int ploidy = 2;

  // Never fails: missing values give empty texts and no copies.
  static HormoneSnp fromRow(const json::Json& row);
  // The first value among the keys that is present, not blank and not "NA" (any case); trimmed.
  static std::string get(const json::Json& row, std::initializer_list<std::string_view> keys);

  std::string copiesLabel() const;
  std::string effectForYou() const;
  bool noEstablishedEffect() const;
  bool carried() const { return copies.value_or(0) >= 1; }
};

}  // namespace ov
