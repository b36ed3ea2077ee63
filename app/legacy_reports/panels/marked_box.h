#pragma once

#include <gtkmm/box.h>

#include <functional>

namespace ov {

// A box that paints a mark (a strength bar, an icon) beside its children instead of holding a
// widget for it; the children keep their distance from it by their margins. The nutrition and
// detox views list dozens of marked rows, and each widget costs a style and a layout.
class MarkedBox : public Gtk::Box {
 public:
  // Paints into the box's allocated width and height at the given device scale.
  using Paint =
      std::function<void(const Cairo::RefPtr<Cairo::Context>&, int width, int height, int scale)>;
  // The box is at least `markHeight` tall.
  MarkedBox(Gtk::Orientation orientation, int spacing, int markHeight, Paint paint);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Paint paint_;
};

}  // namespace ov
