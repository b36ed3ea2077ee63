#include "app/legacy_reports/widgets/highlighted_text.h"

#include <glibmm/markup.h>

#include "app/legacy_reports/widgets/highlight_runs.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

std::string highlightMarkup(const std::string& text, const ReportQuery& query) {
  static const std::string open = "<span background=\"" +
                                  ui::Rgba::fromArgb(report_colors::highlight).css() +
                                  "\" weight=\"600\">";
  std::string markup;
  for (const TextRun& run : highlightRuns(text, query)) {
    const std::string escaped = Glib::Markup::escape_text(run.text);
    markup += run.highlighted ? open + escaped + "</span>" : escaped;
  }
  return markup;
}

HighlightedText::HighlightedText(const std::string& text, const ReportQuery& query,
                                 const ReportTextStyle& style) {
  set_xalign(0);
  set_line_wrap(true);
  set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::setWidgetCss(*this, style.css());
  set_markup(highlightMarkup(text, query));
}

}  // namespace ov
