#include "app/legacy_reports/widgets/citation_link.h"

#include "app/legacy_reports/widgets/open_in_browser.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "ui/css.h"

namespace ov {

CitationLink::CitationLink(const std::string& citation, const desktop::Launcher& launcher,
                           const std::string& prefix)
    : launcher_(launcher), label_(prefix + citation), url_(citationLinkUrl(citation)) {
  set_visible_window(false);
  label_.set_xalign(0);
  label_.set_line_wrap(true);
  label_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label_.set_selectable(false);
  label_.set_margin_top(3);
  label_.set_margin_bottom(3);
  ReportTextStyle style{.size = 12, .color = url_ ? report_colors::teal : report_colors::slate};
  ui::setWidgetCss(label_, style.css() + (url_ ? " text-decoration-line: underline;" : ""));
  if (url_) {
    set_tooltip_text(*url_);
  }
  add(label_);
}

bool CitationLink::on_button_release_event(GdkEventButton* event) {
  if (url_ && event->button == 1) {
    scope_.spawn(openInBrowser(launcher_, *url_));
    return true;
  }
  return Gtk::EventBox::on_button_release_event(event);
}

}  // namespace ov
