#pragma once

#include <gdkmm/frameclock.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <optional>

namespace ov {

// The width of the chat's side area, moved over 200 ms on an ease-out curve (at once when the
// desktop turns animations off, or on the first placement). The frame clips its content, so a
// list laid out at its full width does not reflow while the width changes.
class SideWidth {
 public:
  static constexpr std::int64_t kDurationUs = 200'000;

  explicit SideWidth(Gtk::ScrolledWindow& frame) : frame_(frame) {}
  ~SideWidth();
  SideWidth(const SideWidth&) = delete;
  SideWidth& operator=(const SideWidth&) = delete;

  void moveTo(int width);
  int width() const { return shown_; }
  int target() const { return target_; }
  bool moving() const { return tickId_ != 0; }

  // The share of the way done after a fraction of the duration: 1 - (1 - t)^3.
  static double easeOut(double t);

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void apply(int width);

  Gtk::ScrolledWindow& frame_;
  int shown_ = -1;
  int from_ = 0;
  int target_ = -1;
  std::optional<std::int64_t> startUs_;
  guint tickId_ = 0;
};

}  // namespace ov
