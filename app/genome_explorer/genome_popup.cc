#include "app/genome_explorer/genome_popup.h"

#include "ui/popup.h"

namespace ov {

ui::ModalLayer& showGenomePopup(Gtk::Widget& anchor, Gtk::Widget& content, int maxWidth,
                                std::function<void()> onClosed) {
  ui::PopupOptions options;
  options.maxWidth = maxWidth;
  return ui::showPopup(anchor, content, options, [onClosed = std::move(onClosed)](const std::any&) {
    if (onClosed)
      onClosed();
  });
}

}  // namespace ov
