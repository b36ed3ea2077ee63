#include "app/legacy_reports/widgets/highlight_runs.h"

#include "platform/text/lower_case_map.h"

namespace ov {

std::vector<TextRun> highlightRuns(const std::string& text, const ReportQuery& query) {
  if (query.isEmpty() || text.empty()) {
    return {{text, false}};
  }
  const text::LowerCaseMap lower(text);
  std::vector<bool> marked(text.size(), false);
  for (const std::string& term : query.terms()) {
    // Overlapping occurrences count too: the search goes on one byte after each match.
    for (auto at = lower.text().find(term); at != std::string::npos;
         at = lower.text().find(term, at + 1)) {
      auto [begin, end] = lower.originalRange(at, at + term.size());
      for (std::size_t i = begin; i < end; ++i) {
        marked[i] = true;
      }
    }
  }
  std::vector<TextRun> runs;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (runs.empty() || runs.back().highlighted != marked[i]) {
      runs.push_back({{}, marked[i]});
    }
    runs.back().text += text[i];
  }
  return runs;
}

}  // namespace ov
