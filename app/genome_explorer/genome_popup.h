#pragma once

#include <functional>

#include "ui/modal_layer.h"

namespace ov {

// The explorer's information popup: a dialog on windows at least 700 wide, a bottom sheet on
// narrower ones. `content` is a managed widget that brings its own padding.
ui::ModalLayer& showGenomePopup(Gtk::Widget& anchor, Gtk::Widget& content, int maxWidth = 640,
                                std::function<void()> onClosed = {});

}  // namespace ov
