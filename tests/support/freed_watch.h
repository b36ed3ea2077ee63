#pragma once

#include <gtkmm/widget.h>

namespace ov::test {

// Notes whether a widget is freed while the main loop runs (a screen rebuilt from an answer that
// came in), so that a click on it fails instead of touching freed memory.
class FreedWatch {
 public:
  explicit FreedWatch(Gtk::Widget& widget) : widget_(widget) {
    widget.add_destroy_notify_callback(this, &FreedWatch::onFreed);
  }
  ~FreedWatch() {
    if (!freed_)
      widget_.remove_destroy_notify_callback(this);
  }
  FreedWatch(const FreedWatch&) = delete;
  FreedWatch& operator=(const FreedWatch&) = delete;
  bool freed() const { return freed_; }

 private:
  static void* onFreed(void* data) {
    static_cast<FreedWatch*>(data)->freed_ = true;
    return nullptr;
  }
  Gtk::Widget& widget_;
  bool freed_ = false;
};

}  // namespace ov::test
