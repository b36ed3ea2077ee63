#pragma once

#include <gtkmm/label.h>

#include <string>

#include "app/legacy_reports/report_query.h"
#include "app/legacy_reports/widgets/report_text_style.h"

namespace ov {

// Pango markup of the text with every occurrence of the query's terms on the highlight
// background, semibold; the text keeps its own characters.
std::string highlightMarkup(const std::string& text, const ReportQuery& query);

// A wrapping, left-aligned label of the text with the query's terms highlighted.
class HighlightedText : public Gtk::Label {
 public:
  HighlightedText(const std::string& text, const ReportQuery& query,
                  const ReportTextStyle& style = {});
};

}  // namespace ov
