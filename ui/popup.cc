#include "ui/popup.h"

#include "ui/bottom_sheet.h"
#include "ui/dialog.h"

namespace ov::ui {

PopupKind popupKindFor(int windowWidth) {
  return windowWidth >= kPopupDialogMinWidth ? PopupKind::dialog : PopupKind::sheet;
}

ModalLayer& showPopup(Gtk::Widget& anchor, Gtk::Widget& content, PopupOptions options,
                      ModalLayer::OnClosed onClosed) {
  const Gtk::Widget* top = anchor.get_toplevel();
  const int windowWidth = top ? top->get_allocated_width() : anchor.get_allocated_width();
  if (popupKindFor(windowWidth) == PopupKind::dialog) {
    DialogOptions dialog;
    dialog.maxWidth = options.maxWidth;
    dialog.closeButton = options.closeButton;
    // The content brings its own padding; only the close button's lane is kept clear.
    dialog.padding = 0;
    return showDialog(anchor, content, dialog, std::move(onClosed));
  }
  SheetOptions sheet;
  sheet.extent = {0.25, 0.5, 1.0};
  sheet.fitContent = true;
  sheet.padding = 0;
  return showBottomSheet(anchor, content, sheet, std::move(onClosed));
}

}  // namespace ov::ui
