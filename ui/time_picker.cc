#include "ui/time_picker.h"

#include <cstdio>

#include "ui/picker_dialog.h"

namespace ov::ui {

namespace {

void setUpField(Gtk::SpinButton& field, int maximum) {
  field.set_range(0, maximum);
  field.set_increments(1, 5);
  field.set_wrap(true);
  field.set_numeric(true);
  field.set_width_chars(2);
  gtk_orientable_set_orientation(GTK_ORIENTABLE(field.gobj()), GTK_ORIENTATION_VERTICAL);
  // Two digits always: 09, not 9.
  field.signal_output().connect([&field] {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", field.get_value_as_int());
    field.set_text(text);
    return true;
  });
}

}  // namespace

TimePicker::TimePicker(TimeOfDay initial) : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6), colon_(":") {
  set_name("time-picker");
  set_halign(Gtk::ALIGN_CENTER);
  setUpField(hour_, 23);
  setUpField(minute_, 59);
  hour_.set_name("hour");
  minute_.set_name("minute");
  pack_start(hour_, Gtk::PACK_SHRINK);
  pack_start(colon_, Gtk::PACK_SHRINK);
  pack_start(minute_, Gtk::PACK_SHRINK);
  setTime(initial);
  hour_.signal_value_changed().connect([this] { changed_.emit(time()); });
  minute_.signal_value_changed().connect([this] { changed_.emit(time()); });
}

TimeOfDay TimePicker::time() const {
  return {hour_.get_value_as_int(), minute_.get_value_as_int()};
}

void TimePicker::setTime(TimeOfDay time) {
  time = normalizedTime(time.hour, time.minute);
  hour_.set_value(time.hour);
  minute_.set_value(time.minute);
}

void showTimePicker(Gtk::Widget& anchor, TimeOfDay initial,
                    std::function<void(std::optional<TimeOfDay>)> onPicked) {
  auto* picker = Gtk::manage(new TimePicker(initial));
  showPickerDialog(anchor, *picker, [picker, onPicked = std::move(onPicked)](bool confirmed) {
    if (onPicked)
      onPicked(confirmed ? std::optional(picker->time()) : std::nullopt);
  });
}

}  // namespace ov::ui
