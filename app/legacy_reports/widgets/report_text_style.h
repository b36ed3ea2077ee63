#pragma once

#include <cstdint>
#include <string>

#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Size, weight and colour of a report text.
struct ReportTextStyle {
  double size = 14;
  int weight = 400;  // 600 is semibold
  std::uint32_t color = report_colors::ink;

  // CSS declarations for a label in this style.
  std::string css() const;
};

}  // namespace ov
