#include "app/legacy_reports/panels/nutrition_view_parts.h"

#include <atkmm/object.h>

#include "app/genome_explorer/genome_link_suppress.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"

namespace ov {

Gtk::Label& reportLabel(const std::string& text, const ReportTextStyle& style) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  ui::setWidgetCss(*label, style.css());
  return *label;
}

Gtk::Button& tapArea(Gtk::Widget& child, const std::string& spokenLabel,
                     std::function<void()> onTap) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  ui::setWidgetCss(*button, "padding: 0; border: none; border-radius: 8px; min-height: 0;");
  button->add(child);
  button->get_accessible()->set_name(spokenLabel);
  button->signal_clicked().connect(std::move(onTap));
  return *button;
}

void showReportSheet(Gtk::Widget& context, Gtk::Widget& content) {
  ui::SheetOptions options;
  options.extent = {0.25, 0.6, 0.75};
  options.fitContent = true;
  content.show_all();
  ui::showBottomSheet(context, GenomeLinkSuppress::carry(context, content), options);
}

}  // namespace ov
