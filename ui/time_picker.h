#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/spinbutton.h>

#include <functional>
#include <optional>

#include "ui/calendar_date.h"

namespace ov::ui {

// Hours (0–23) and minutes (0–59) in two wrapping spin fields.
class TimePicker : public Gtk::Box {
 public:
  explicit TimePicker(TimeOfDay initial);

  TimeOfDay time() const;
  void setTime(TimeOfDay time);
  sigc::signal<void(TimeOfDay)>& signal_time_changed() { return changed_; }

 private:
  Gtk::SpinButton hour_;
  Gtk::Label colon_;
  Gtk::SpinButton minute_;
  sigc::signal<void(TimeOfDay)> changed_;
};

// Asks for a time in a dialog with "Cancel" and "OK"; the callback gets none when cancelled.
void showTimePicker(Gtk::Widget& anchor, TimeOfDay initial,
                    std::function<void(std::optional<TimeOfDay>)> onPicked);

}  // namespace ov::ui
