#include "ui/accessible.h"

#include <atk/atk.h>

namespace ov::ui {

std::string accessibleName(Gtk::Widget& widget) {
  AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
  const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
  if (name && *name)
    return name;
  return widget.get_tooltip_text();
}

void setAccessibleName(Gtk::Widget& widget, const std::string& name) {
  if (AtkObject* accessible = gtk_widget_get_accessible(widget.gobj()))
    atk_object_set_name(accessible, name.c_str());
}

void nameIconControl(Gtk::Widget& widget, const std::string& name) {
  widget.set_tooltip_text(name);
  setAccessibleName(widget, name);
}

void linkLabel(Gtk::Label& label, Gtk::Widget& control) {
  label.set_mnemonic_widget(control);
  AtkObject* labelObject = gtk_widget_get_accessible(GTK_WIDGET(label.gobj()));
  AtkObject* controlObject = gtk_widget_get_accessible(control.gobj());
  if (!labelObject || !controlObject)
    return;
  atk_object_add_relationship(labelObject, ATK_RELATION_LABEL_FOR, controlObject);
  atk_object_add_relationship(controlObject, ATK_RELATION_LABELLED_BY, labelObject);
  // Readers that ask only for the name get the title too; called again when the title changes.
  atk_object_set_name(controlObject, label.get_text().c_str());
}

void markAsNotification(Gtk::Widget& widget, const std::string& text) {
  AtkObject* accessible = gtk_widget_get_accessible(widget.gobj());
  if (!accessible)
    return;
  atk_object_set_role(accessible, ATK_ROLE_NOTIFICATION);
  atk_object_set_name(accessible, text.c_str());
  if (widget.get_mapped())
    atk_object_notify_state_change(accessible, ATK_STATE_SHOWING, TRUE);
}

void showFieldError(Gtk::Label& label, Gtk::Widget& field, const std::string& error) {
  label.set_text(error);
  label.set_visible(!error.empty());
  AtkObject* labelObject = gtk_widget_get_accessible(GTK_WIDGET(label.gobj()));
  AtkObject* fieldObject = gtk_widget_get_accessible(field.gobj());
  if (!labelObject || !fieldObject)
    return;
  atk_object_set_description(fieldObject, error.c_str());
  // Each added once, however often it is called.
  atk_object_add_relationship(fieldObject, ATK_RELATION_ERROR_MESSAGE, labelObject);
  atk_object_add_relationship(labelObject, ATK_RELATION_ERROR_FOR, fieldObject);
  atk_object_add_relationship(fieldObject, ATK_RELATION_DESCRIBED_BY, labelObject);
  atk_object_add_relationship(labelObject, ATK_RELATION_DESCRIPTION_FOR, fieldObject);
  if (!error.empty())
    markAsNotification(label, error);
}

}  // namespace ov::ui
