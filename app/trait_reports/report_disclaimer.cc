#include "app/trait_reports/report_disclaimer.h"

#include <gtkmm/label.h>

#include "ui/css.h"

namespace ov {

Gtk::Label* makeReportDisclaimer() {
  auto* label = Gtk::make_managed<Gtk::Label>(kReportDisclaimer);
  label->set_line_wrap(true);
  label->set_max_width_chars(1);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  ui::setWidgetCss(*label, "font-size: 12px; font-style: italic; color: #757575;");
  return label;
}

}  // namespace ov
