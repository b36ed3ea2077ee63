#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/account_details.h"

namespace ov {

// One report panel the explorer reads. The only instances are those of genomeReportSources(), so
// sources are compared by address.
struct GenomeReportSource {
  std::string id;
  std::string label;
  std::uint32_t color = 0;  // ARGB
  std::function<bool(const AccountDetails&)> owns;
  std::vector<std::string> legacyIds;
  // Data variants to try for each legacy report; empty for report-request sources.
  std::function<std::vector<std::string>(const AccountDetails&)> variants;
  bool lockable = false;

  bool isLegacy() const { return !legacyIds.empty(); }
  bool availableFor(std::string_view accountType) const;
};

const std::vector<GenomeReportSource>& genomeReportSources();
// The fourteen sources in the order of status cards, chips and legends.
inline const std::vector<GenomeReportSource>& kGenomeReportSources = genomeReportSources();
// The source with that id; std::out_of_range when there is none.
const GenomeReportSource& sourceFor(std::string_view id);
// Position in genomeReportSources().
std::size_t sourceIndex(const GenomeReportSource& source);

enum class ReportAvailability {
  loaded,
  notGenerated,
  inProgress,
  failed,
  needsImputation,
  locked,
  notForWgs
};

struct ReportLoadState {
  const GenomeReportSource* source = nullptr;
  ReportAvailability availability = ReportAvailability::notGenerated;
  std::optional<std::string> status;
  int snpCount = 0;

  bool operator==(const ReportLoadState&) const = default;
};

}  // namespace ov
