#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>

#include "ui/modal_layer.h"
#include "ui/sheet_drag.h"

namespace ov::ui {

struct SheetOptions {
  SheetExtent extent;
  // Start as tall as the content wants (within min and max) instead of at extent.initial.
  bool fitContent = false;
  // Closed by a click above it, by Escape and by dragging it down.
  bool dismissible = true;
  bool dragHandle = true;
  int padding = 16;  // around the content, below the handle
  // At most this wide, centred on the bottom edge; 0: the full width.
  int maxWidth = 0;
};

// A modal sheet on the bottom edge of the window, as tall as a fraction of it. Dragging its
// handle moves it between its minimum and maximum height; its content scrolls.
class BottomSheetLayer : public ModalLayer {
 public:
  BottomSheetLayer(Gtk::Widget& content, SheetOptions options, OnClosed onClosed);

  ModalRect contentRect(int width, int height) override;
  double fraction() const { return fraction_; }
  const SheetExtent& extent() const { return extent_; }
  Gtk::Widget& handle() { return handleArea_; }

 private:
  // Dragging follows the pointer on the screen: the handle moves with the sheet.
  bool onPress(GdkEventButton* event);
  bool onMotion(GdkEventMotion* event);
  bool onRelease(GdkEventButton* event);
  void dragTo(double rootY, guint32 time);

  SheetOptions options_;
  SheetExtent extent_;
  double fraction_;
  bool fitted_ = false;
  int layerHeight_ = 0;
  Gtk::Box sheet_;
  Gtk::EventBox handleArea_;
  Gtk::Box handleBar_;
  Gtk::ScrolledWindow scroller_;
  bool dragging_ = false;
  double dragStartY_ = 0;
  double dragStartFraction_ = 0;
  double lastY_ = 0;
  guint32 lastTime_ = 0;
  double velocity_ = 0;  // pixels per second, downwards positive
};

BottomSheetLayer& showBottomSheet(Gtk::Widget& anchor, Gtk::Widget& content,
                                  SheetOptions options = {}, ModalLayer::OnClosed onClosed = {});

}  // namespace ov::ui
