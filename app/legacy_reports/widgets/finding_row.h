#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "ui/wrap_box.h"

namespace ov {

// How a panel shows the first line of one finding.
struct FindingRowOptions {
  // The allele pips: copies of `alleleName` out of `total`; none when `alleleName` is empty.
  std::optional<std::int64_t> copies;
  std::int64_t total = 2;
  std::uint32_t pipColor = report_colors::teal;
  std::string alleleName;
  // Follows the genotype, e.g. " · risk allele C".
  std::string genotypeSuffix;
  bool showGene = true;
  // In place of the row's gene, shown and handed to the genome link.
  std::optional<std::string> gene;
  // In place of the rsid with " · imputed", and of "Your genotype: …" with its suffix.
  std::optional<std::string> rsidText;
  std::optional<std::string> genotypeText;
  ReportTextStyle geneStyle{.size = 14, .weight = 600};
  ReportTextStyle rsidStyle{.size = 12, .color = report_colors::slate};
  ReportTextStyle genotypeStyle{.size = 13};
  int spacing = 8;
  int runSpacing = 2;
};

// The wrapping first line of a finding that every panel view shares: the gene, the rsid (with
// " · imputed"), the compact genome link, the allele pips and "Your genotype: …". Gene and rsid
// carry the query's highlights.
class FindingRow : public ui::WrapBox {
 public:
  FindingRow(const LegacyFinding& row, const ReportQuery& query,
             const FindingRowOptions& options = {});
};

}  // namespace ov
