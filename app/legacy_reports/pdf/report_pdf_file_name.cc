#include "app/legacy_reports/pdf/report_pdf_file_name.h"

#include "platform/text/date_format.h"

namespace ov {

std::string safeFileNamePart(std::string_view text) {
  std::string out;
  for (char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.';
    if (plain)
      out += c;
  }
  return out;
}

std::string reportPdfFileName(std::string_view kind, const LegacyReport& report,
                              std::optional<std::chrono::system_clock::time_point> now) {
  std::string variant = safeFileNamePart(report.variant());
  if (variant.empty())
    variant = "report";
  const auto when = std::chrono::time_point_cast<std::chrono::microseconds>(
      now.value_or(std::chrono::system_clock::now()));
  return "Orvanta_" + safeFileNamePart(kind) + "_Report_" + variant + "_" +
         text::formatDatePattern(when, "yyyy-MM-dd", "en") + ".pdf";
}

}  // namespace ov
