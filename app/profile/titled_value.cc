/*
 * Stacks a title label above a value label and, when both have accessibility objects, records
 * their relationship in both directions, so assistive technology can reach either one from the
 * other; the box returned is toolkit-managed.
 */
#include "app/profile/titled_value.h"

#include <atk/atk.h>

namespace ov {

Gtk::Box& titledValue(Gtk::Label& title, Gtk::Label& value) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  box->pack_start(title, Gtk::PACK_SHRINK);
  box->pack_start(value, Gtk::PACK_SHRINK);
  AtkObject* titleObject = gtk_widget_get_accessible(GTK_WIDGET(title.gobj()));
  AtkObject* valueObject = gtk_widget_get_accessible(GTK_WIDGET(value.gobj()));
  if (titleObject != nullptr && valueObject != nullptr) {
    atk_object_add_relationship(titleObject, ATK_RELATION_LABEL_FOR, valueObject);
    atk_object_add_relationship(valueObject, ATK_RELATION_LABELLED_BY, titleObject);
  }
  return *box;
}

}  // namespace ov
