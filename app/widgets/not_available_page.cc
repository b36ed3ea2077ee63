#include "app/widgets/not_available_page.h"

#include "ui/css.h"

namespace ov {

NotAvailablePage::NotAvailablePage(const std::string& title)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      appBar_(title),
      message_("This part of the application is not available yet.") {
  ui::addClasses(*this, {"ov-page"});
  message_.set_line_wrap(true);
  message_.set_justify(Gtk::JUSTIFY_CENTER);
  message_.set_valign(Gtk::ALIGN_CENTER);
  message_.set_halign(Gtk::ALIGN_CENTER);
  message_.set_margin_start(24);
  message_.set_margin_end(24);
  ui::addClasses(message_, {"ov-muted"});
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(message_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

}  // namespace ov
