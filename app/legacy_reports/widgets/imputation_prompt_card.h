#pragma once

#include <functional>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/widgets/report_card.h"

namespace ov {

// Invites a chip-data customer to have the genome imputed, saying how many of the report's SNPs
// the chip did not read.
class ImputationPromptCard : public ReportCard {
 public:
  ImputationPromptCard(const LegacyReport& report, std::function<void()> onRequest);
};

}  // namespace ov
