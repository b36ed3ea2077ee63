#include "app/legacy_reports/widgets/growing_area.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/settings.h>

#include "app/legacy_reports/widgets/segmented_bar_layout.h"

namespace ov {

GrowingArea::~GrowingArea() {
  // A destroyed widget has dropped its tick callbacks already.
  if (tickId_ != 0 && gobj() != nullptr) {
    remove_tick_callback(tickId_);
  }
}

void GrowingArea::startGrown() {
  grown_ = true;
  progress_ = 1;
}

void GrowingArea::on_map() {
  Gtk::DrawingArea::on_map();
  if (grown_) {
    return;
  }
  grown_ = true;
  if (!Gtk::Settings::get_default()->property_gtk_enable_animations()) {
    progress_ = 1;
    return;
  }
  tickId_ = add_tick_callback(sigc::mem_fun(*this, &GrowingArea::onTick));
}

bool GrowingArea::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const std::int64_t now = clock->get_frame_time();
  if (!startUs_) {
    startUs_ = now;
  }
  progress_ = segmentedBarProgress(static_cast<double>(now - *startUs_) / 1000.0);
  queue_draw();
  if (progress_ >= 1) {
    tickId_ = 0;
    return false;
  }
  return true;
}

}  // namespace ov
