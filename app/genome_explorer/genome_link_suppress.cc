#include "app/genome_explorer/genome_link_suppress.h"

namespace ov {

GenomeLinkSuppress::GenomeLinkSuppress(Gtk::Widget& child) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_name("genome-link-suppress");
  pack_start(child, Gtk::PACK_EXPAND_WIDGET);
}

bool GenomeLinkSuppress::of(const Gtk::Widget& context) {
  for (const Gtk::Widget* widget = &context; widget != nullptr; widget = widget->get_parent()) {
    if (dynamic_cast<const GenomeLinkSuppress*>(widget) != nullptr) {
      return true;
    }
  }
  return false;
}

Gtk::Widget& GenomeLinkSuppress::carry(const Gtk::Widget& context, Gtk::Widget& child) {
  if (!of(context)) {
    return child;
  }
  return *Gtk::manage(new GenomeLinkSuppress(child));
}

}  // namespace ov
