#include "app/twin_chat/side_width.h"

#include <gtkmm/settings.h>

#include <algorithm>
#include <cmath>

namespace ov {

SideWidth::~SideWidth() {
  if (tickId_ != 0 && frame_.gobj() != nullptr)
    frame_.remove_tick_callback(tickId_);
}

double SideWidth::easeOut(double t) {
  const double left = 1.0 - std::clamp(t, 0.0, 1.0);
  return 1.0 - left * left * left;
}

void SideWidth::moveTo(int width) {
  if (width == target_)
    return;
  target_ = width;
  const bool animate = shown_ >= 0 && frame_.get_mapped() &&
                       Gtk::Settings::get_default()->property_gtk_enable_animations();
  if (!animate) {
    if (tickId_ != 0)
      frame_.remove_tick_callback(tickId_);
    tickId_ = 0;
    apply(width);
    return;
  }
  from_ = shown_;
  startUs_.reset();
  if (tickId_ == 0)
    tickId_ = frame_.add_tick_callback(sigc::mem_fun(*this, &SideWidth::onTick));
}

bool SideWidth::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const std::int64_t now = clock->get_frame_time();
  if (!startUs_)
    startUs_ = now;
  const double t = static_cast<double>(now - *startUs_) / static_cast<double>(kDurationUs);
  apply(static_cast<int>(std::lround(from_ + (target_ - from_) * easeOut(t))));
  if (t < 1.0)
    return true;
  tickId_ = 0;
  return false;
}

void SideWidth::apply(int width) {
  shown_ = width;
  // A natural width only: as a minimum it held the window at the wide layout's width when one
  // resize went below the width where the side goes away.
  if (Gtk::Widget* content = frame_.get_child())
    content->set_size_request(width, -1);
  frame_.set_max_content_width(width);
}

}  // namespace ov
