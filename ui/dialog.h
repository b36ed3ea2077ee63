#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "ui/modal_layer.h"

namespace ov::ui {

struct DialogOptions {
  int maxWidth = 560;
  // Closed by a click outside it and by Escape; some screens ask for neither.
  bool dismissible = true;
  // A close button pinned to the top right corner.
  bool closeButton = false;
  // The content scrolls when it is taller than the dialog may be.
  bool scrollable = true;
  int padding = 24;
};

// A centred modal dialog, at most maxWidth wide and 90 % of the window tall, 24 pixels clear of
// every edge.
class DialogLayer : public ModalLayer {
 public:
  DialogLayer(Gtk::Widget& content, DialogOptions options, OnClosed onClosed);

  ModalRect contentRect(int width, int height) override;

 private:
  DialogOptions options_;
  Gtk::Widget* content_ = nullptr;  // the content inside its padding
};

// Shows a dialog over the window of `anchor`; `content` is a managed widget. The closed action
// gets the result passed to ModalLayer::close (empty when dismissed).
DialogLayer& showDialog(Gtk::Widget& anchor, Gtk::Widget& content, DialogOptions options = {},
                        ModalLayer::OnClosed onClosed = {});

}  // namespace ov::ui
