#include "ui/picker_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include "ui/css.h"
#include "ui/dialog.h"

namespace ov::ui {

void showPickerDialog(Gtk::Widget& anchor, Gtk::Widget& picker, std::function<void(bool)> onDone) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16));
  column->pack_start(picker, Gtk::PACK_SHRINK);
  auto* buttons = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  buttons->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::manage(new Gtk::Button("Cancel"));
  auto* ok = Gtk::manage(new Gtk::Button("OK"));
  addClasses(*cancel, {"ov-text-button"});
  addClasses(*ok, {"ov-text-button"});
  buttons->pack_start(*cancel, Gtk::PACK_SHRINK);
  buttons->pack_start(*ok, Gtk::PACK_SHRINK);
  column->pack_start(*buttons, Gtk::PACK_SHRINK);
  cancel->signal_clicked().connect([cancel] { ModalLayer::closeFrom(*cancel, false); });
  ok->signal_clicked().connect([ok] { ModalLayer::closeFrom(*ok, true); });
  DialogOptions options;
  options.maxWidth = 360;
  options.scrollable = false;
  showDialog(anchor, *column, options, [onDone = std::move(onDone)](const std::any& result) {
    const bool* confirmed = std::any_cast<bool>(&result);
    if (onDone)
      onDone(confirmed && *confirmed);
  });
}

}  // namespace ov::ui
