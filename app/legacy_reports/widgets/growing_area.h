#pragma once

#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <optional>

namespace ov {

// A drawing that grows in once, when it is first shown: progress() runs from 0 to 1 with an
// ease-out cubic over 700 ms (at once when the desktop turns animations off), redrawing as it goes.
class GrowingArea : public Gtk::DrawingArea {
 public:
  ~GrowingArea() override;

  double progress() const { return progress_; }
  // Whether it grows (or grew) in over time rather than being drawn whole at once.
  bool animates() const { return tickId_ != 0 || startUs_.has_value(); }
  // Full length from the start, for a drawing made again of data the user has already seen.
  void startGrown();

 protected:
  void on_map() override;

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);

  double progress_ = 0;
  bool grown_ = false;
  std::optional<std::int64_t> startUs_;
  guint tickId_ = 0;
};

}  // namespace ov
