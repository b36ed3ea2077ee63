#pragma once

#include <string>
#include <vector>

#include "app/legacy_reports/report_query.h"

namespace ov {

struct TextRun {
  std::string text;
  bool highlighted = false;

  bool operator==(const TextRun&) const = default;
};

// Cuts `text` into runs that are all inside or all outside an occurrence of a query term.
// Matching runs on the lower-cased text; the runs keep the original characters, and a match is
// always widened to whole characters of the original.
std::vector<TextRun> highlightRuns(const std::string& text, const ReportQuery& query);

}  // namespace ov
