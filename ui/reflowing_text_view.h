#pragma once

#include <gtkmm/textview.h>
#include <sigc++/connection.h>

namespace ov::ui {

// A wrapped text view that narrows and widens with its window. GTK 3 keeps the widest line of a
// text view's last layout as its minimum width, so a view once laid out wide kept the window wide
// (a conversation read at 1280 px ran sideways out of a window narrowed to 360 px); and it does
// not ask for a new height when a new width wraps its text into more lines, so the last lines
// were cut off. A wrapped view sizes height-for-width, so the boxes that hold it do so too.
class ReflowingTextView : public Gtk::TextView {
 public:
  // The narrowest a wrapped view asks for, beside its margins.
  static constexpr int kNarrowest = 80;

  ReflowingTextView() = default;
  ~ReflowingTextView() override;
  ReflowingTextView(const ReflowingTextView&) = delete;
  ReflowingTextView& operator=(const ReflowingTextView&) = delete;

  // The width the view asks for when its window has room (-1: GTK's, the width of its last
  // layout); it still narrows to its minimum. A size request would make that width the minimum
  // too, holding the window wide.
  void setNaturalWidth(int width);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  int naturalWidth_ = -1;
  int laidOutWidth_ = -1;
  sigc::connection heightCheck_;
};

}  // namespace ov::ui
