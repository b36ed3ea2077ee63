#pragma once

#include <gtkmm/widget.h>

#include "ui/modal_layer.h"

namespace ov::ui {

// Windows at least this wide get a dialog, narrower ones a bottom sheet.
inline constexpr int kPopupDialogMinWidth = 700;

enum class PopupKind { dialog, sheet };

PopupKind popupKindFor(int windowWidth);

struct PopupOptions {
  int maxWidth = 640;
  bool closeButton = true;
};

// An information popup: on a wide window a dismissible dialog with a close button pinned to its
// top right corner and 28 pixels kept clear for it on the right of the content, on a narrow one
// a bottom sheet that starts as tall as its content and may grow to the full height. The content
// scrolls in both and brings its own padding.
ModalLayer& showPopup(Gtk::Widget& anchor, Gtk::Widget& content, PopupOptions options = {},
                      ModalLayer::OnClosed onClosed = {});

}  // namespace ov::ui
