#pragma once

#include <functional>
#include <string>

#include "app/legacy_reports/report_query.h"
#include "ui/search_field.h"

namespace ov {

// The search box of a report: tells every change of its text as a new query, at once.
class ReportSearchField : public ui::SearchField {
 public:
  ReportSearchField(const std::string& hint, std::function<void(const ReportQuery&)> onChanged);

 private:
  std::function<void(const ReportQuery&)> onChanged_;
};

}  // namespace ov
