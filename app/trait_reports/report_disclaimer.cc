/*
 * Creates the styled, centred label that shows the shared disclaimer text.
 */
#include "app/trait_reports/report_disclaimer.h"

#include <gtkmm/label.h>

#include "ui/css.h"
#include "ui/wrapped_label.h"

namespace ov {

Gtk::Label* makeReportDisclaimer() {
  // Managed by GTK: the container it is added to deletes it.
  auto* label = Gtk::make_managed<ui::WrappedLabel>(kReportDisclaimer, Pango::WRAP_WORD);
  label->set_xalign(0.5f);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  ui::setWidgetCss(*label, "font-size: 12px; font-style: italic; color: #757575;");
  return label;
}

}  // namespace ov
