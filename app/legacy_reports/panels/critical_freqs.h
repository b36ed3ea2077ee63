#pragma once

#include <map>
#include <optional>
#include <string>

namespace ov::critical {

// Population frequency of the variant allele at one SNP of the basic critical panel.
struct CriticalFreq {
  std::string variantAllele;
  // Share of all chromosomes carrying the allele; none where it was never measured.
  std::optional<double> frequency;
  // "gnomad" or "customers".
  std::string source;
  // On the X chromosome: the share is told per X chromosome.
  bool xLinked = false;
};

// By rsid (display form), in rsid text order.
extern const std::map<std::string, CriticalFreq> kCriticalFreqs;

}  // namespace ov::critical
