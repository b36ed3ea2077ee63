#pragma once

#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <optional>

namespace ov::ui {

// The animated helix picture that screens show while they wait for their first data: a square
// 20 % of the window wide in the middle of the space it is given, fading in and pulsing.
class LoadingIndicator : public Gtk::DrawingArea {
 public:
  enum class Motion { pulsing, still };
  explicit LoadingIndicator(Motion motion = Motion::pulsing);
  ~LoadingIndicator() override;

  // Milliseconds since the picture first appeared (0 before its first frame).
  double elapsedMs() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;
  void on_unmap() override;

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  double windowWidth() const;

  guint tickId_ = 0;
  std::optional<std::int64_t> startUs_;
  std::int64_t nowUs_ = 0;
  Motion motion_;
};

}  // namespace ov::ui
