#include "ui/segmented_button.h"

#include "ui/css.h"
#include "ui/icon.h"

namespace ov::ui {

SegmentedButton::SegmentedButton(const std::vector<Segment>& segments, int selected)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), selected_(-1) {
  addClasses(*this, {"linked", "ov-segmented"});
  set_halign(Gtk::ALIGN_START);
  for (std::size_t i = 0; i < segments.size(); ++i) {
    auto* button = Gtk::manage(new Gtk::ToggleButton(segments[i].label));
    if (!segments[i].icon.empty()) {
      button->set_image(*Gtk::manage(new Icon(segments[i].icon, 18)));
      button->set_always_show_image(true);
    }
    button->signal_toggled().connect([this, i] { onToggled(static_cast<int>(i)); });
    buttons_.push_back(button);
    pack_start(*button, Gtk::PACK_SHRINK);
  }
  setSelected(selected);
}

void SegmentedButton::setSelected(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size()))
    return;
  updating_ = true;
  selected_ = index;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->set_active(static_cast<int>(i) == index);
  }
  updating_ = false;
}

void SegmentedButton::onToggled(int index) {
  if (updating_)
    return;
  if (index == selected_) {
    // The selected segment stays selected when clicked again.
    setSelected(index);
    return;
  }
  if (!buttons_[index]->get_active())
    return;
  setSelected(index);
  changed_.emit(index);
}

}  // namespace ov::ui
