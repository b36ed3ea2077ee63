#include "app/authenticator/form_width_box.h"

#include <algorithm>

namespace ov {

namespace {

constexpr int kNarrowest = 120;

}  // namespace

int formWidthFor(int windowWidth) {
  return std::min(400, windowWidth * 9 / 10);
}

FormWidthBox::FormWidthBox() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
  set_halign(Gtk::ALIGN_CENTER);
}

void FormWidthBox::setWidth(int width) {
  if (width != width_) {
    width_ = width;
    queue_resize();
  }
}

Gtk::SizeRequestMode FormWidthBox::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void FormWidthBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = std::min(width_, kNarrowest);
  natural = width_;
}

}  // namespace ov
