#pragma once

#include <optional>
#include <string>

#include "platform/async/task.h"

namespace ov {

// The storage keys of a completed request's result files, as the life cycle read them.
struct ReportResultKeys {
  std::optional<std::string> explanation;
  std::optional<std::string> baseTable;
  std::optional<std::string> holisticSummary;
  std::optional<std::string> categoryBreakdown;
  std::optional<std::string> pathwayData;
};

// The downloads a report screen runs when its request is completed; the life cycle calls them
// in order and keeps the in-progress mark around the table download.
class ReportResultLoader {
 public:
  virtual ~ReportResultLoader() = default;
  virtual void setKeys(const ReportResultKeys& keys) = 0;
  // The main table (recommendations, else base table).
  virtual async::Task<void> fetchTable(std::string key) = 0;
  // What else the panel shows: explanations, holistic summary, category breakdown.
  virtual async::Task<void> fetchExtras() = 0;
};

}  // namespace ov
