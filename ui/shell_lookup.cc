#include "ui/shell_lookup.h"

#include <gtkmm/widget.h>

namespace ov::ui {

namespace {

constexpr const char* kKey = "ov-shell-parts";

}  // namespace

void registerShellParts(Gtk::Widget& owner, ShellParts* parts) {
  g_object_set_data(G_OBJECT(owner.gobj()), kKey, parts);
}

ShellParts* registeredShellParts(const Gtk::Widget& widget) {
  return static_cast<ShellParts*>(g_object_get_data(G_OBJECT(widget.gobj()), kKey));
}

ShellParts* shellPartsOf(const Gtk::Widget& widget) {
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (ShellParts* parts = registeredShellParts(*w))
      return parts;
  }
  return nullptr;
}

}  // namespace ov::ui
