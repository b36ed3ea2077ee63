#include "app/imputation/screen_messages.h"

#include <gtkmm/widget.h>

#include "ui/snackbar_host.h"

namespace ov {

void showTransientMessage(Gtk::Widget& context, const TransientMessage& message) {
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(context)) {
    ui::Snackbar snackbar{.text = message.text};
    if (message.duration)
      snackbar.duration = *message.duration;
    host->show(std::move(snackbar));
  }
}

int windowWidthOf(const Gtk::Widget& widget) {
  const Gtk::Widget* top = widget.get_toplevel();
  return top && top->get_is_toplevel() ? top->get_allocated_width() : widget.get_allocated_width();
}

}  // namespace ov
