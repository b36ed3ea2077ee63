#include "app/legacy_reports/pdf/report_pdf_file_name.h"

#include <gtest/gtest.h>

#include <ctime>

#include "app/legacy_reports/pdf/nutrition_report_pdf.h"

namespace ov {
namespace {

LegacyReport reportWithVariant(const std::string& variant) {
  json::Json doc{
      {"schema", LegacyReport::kSchema}, {"panel", "nutrition"}, {"sections", json::Json::array()}};
  if (!variant.empty())
    doc["variant"] = variant;
  return LegacyReport::fromJson(doc);
}

// Noon on the given day in local time.
Clock::time_point localNoon(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&t));
}

TEST(ReportPdfFileName, FollowsTheRuleForEachKindAndVariant) {
  const auto day = localNoon(2025, 3, 5);
  struct Case {
    std::string variant;
    bool detox;
    std::string name;
  };
  const std::vector<Case> cases{
      {"microarray", false, "Orvanta_Nutrition_Report_microarray_2025-03-05.pdf"},
      {"wgs", true, "Orvanta_Detox_Report_wgs_2025-03-05.pdf"},
      {"", false, "Orvanta_Nutrition_Report_report_2025-03-05.pdf"},
      // Taken from the document: only [A-Za-z0-9_.-] survive, so no folder can be named.
      {"../../x", false, "Orvanta_Nutrition_Report_....x_2025-03-05.pdf"},
      {"/etc/passwd", false, "Orvanta_Nutrition_Report_etcpasswd_2025-03-05.pdf"},
      {"//", false, "Orvanta_Nutrition_Report_report_2025-03-05.pdf"},
  };
  for (const auto& c : cases) {
    const auto report = reportWithVariant(c.variant);
    EXPECT_EQ(c.detox ? detoxPdfFileName(report, day) : nutritionPdfFileName(report, day), c.name)
        << c.variant;
  }
}

}  // namespace
}  // namespace ov
