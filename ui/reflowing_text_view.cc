#include "ui/reflowing_text_view.h"

#include <glibmm/main.h>

#include <algorithm>

namespace ov::ui {

ReflowingTextView::~ReflowingTextView() {
  heightCheck_.disconnect();
}

void ReflowingTextView::setNaturalWidth(int width) {
  if (width == naturalWidth_)
    return;
  naturalWidth_ = width;
  queue_resize();
}

Gtk::SizeRequestMode ReflowingTextView::get_request_mode_vfunc() const {
  if (get_wrap_mode() == Gtk::WRAP_NONE)
    return Gtk::TextView::get_request_mode_vfunc();
  // GTK's own answer, a constant size, outvotes nothing: a box of text views and a box whose
  // mode GTK read while its resize was pending (before its wrapping chips came) stays constant
  // and asks those chips for their height at their narrowest.
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void ReflowingTextView::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::TextView::get_preferred_width_vfunc(minimum, natural);
  if (naturalWidth_ >= 0)
    natural = naturalWidth_;
  if (get_wrap_mode() != Gtk::WRAP_NONE)
    minimum = std::min({minimum, get_left_margin() + get_right_margin() + kNarrowest, natural});
  natural = std::max(natural, minimum);
}

void ReflowingTextView::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::TextView::on_size_allocate(allocation);
  if (allocation.get_width() == laidOutWidth_ || heightCheck_.connected())
    return;
  laidOutWidth_ = allocation.get_width();
  // The text is wrapped again at the new width after this allocation, at a higher priority than
  // an idle: by then the height it needs is known.
  heightCheck_ = Glib::signal_idle().connect([this] {
    int minimum = 0;
    int natural = 0;
    get_preferred_height(minimum, natural);
    if (minimum != get_allocated_height())
      queue_resize();
    return false;
  });
}

}  // namespace ov::ui
