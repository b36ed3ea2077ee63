#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

using ReportPdfFileNamer = std::function<std::string(
    const LegacyReport& report, std::optional<std::chrono::system_clock::time_point> now)>;

// "Orvanta_" + kind + "_Report_" + variant (or "report") + "_" + local date "yyyy-MM-dd" + ".pdf".
// The variant comes from the document, so it is reduced to [A-Za-z0-9_.-] and can never name
// another folder.
std::string reportPdfFileName(std::string_view kind, const LegacyReport& report,
                              std::optional<std::chrono::system_clock::time_point> now);
// Every character outside [A-Za-z0-9_.-] dropped.
std::string safeFileNamePart(std::string_view text);

}  // namespace ov
