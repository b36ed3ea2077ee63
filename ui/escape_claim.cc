#include "ui/escape_claim.h"

#include <gtkmm/widget.h>

namespace ov::ui {

namespace {

constexpr const char* kClaimKey = "ov-escape-claim";

}  // namespace

void claimEscape(Gtk::Widget& widget, std::function<bool()> handler) {
  g_object_set_data_full(G_OBJECT(widget.gobj()), kClaimKey,
                         new std::function<bool()>(std::move(handler)),
                         [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
}

bool escapeClaimed(Gtk::Widget* focused) {
  for (GtkWidget* w = focused ? focused->gobj() : nullptr; w; w = gtk_widget_get_parent(w)) {
    if (auto* handler =
            static_cast<std::function<bool()>*>(g_object_get_data(G_OBJECT(w), kClaimKey));
        handler && (*handler)())
      return true;
  }
  return false;
}

}  // namespace ov::ui
