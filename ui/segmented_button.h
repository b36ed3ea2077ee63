#pragma once

#include <gtkmm/box.h>
#include <gtkmm/togglebutton.h>

#include <string>
#include <vector>

namespace ov::ui {

struct Segment {
  std::string label;
  std::string icon;  // empty: none
};

// A row of joined buttons of which exactly one is selected.
class SegmentedButton : public Gtk::Box {
 public:
  explicit SegmentedButton(const std::vector<Segment>& segments, int selected = 0);

  int selected() const { return selected_; }
  // Selects from code; does not emit signal_changed.
  void setSelected(int index);
  // The user chose another segment.
  sigc::signal<void(int)>& signal_changed() { return changed_; }

 private:
  void onToggled(int index);

  std::vector<Gtk::ToggleButton*> buttons_;
  int selected_;
  bool updating_ = false;
  sigc::signal<void(int)> changed_;
};

}  // namespace ov::ui
