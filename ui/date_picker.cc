#include "ui/date_picker.h"

#include "ui/picker_dialog.h"

namespace ov::ui {

DatePicker::DatePicker(CalendarDate initial, CalendarDate first, CalendarDate last)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), first_(first), last_(std::max(first, last)) {
  set_name("date-picker");
  pack_start(calendar_, Gtk::PACK_SHRINK);
  calendar_.signal_day_selected().connect(sigc::mem_fun(*this, &DatePicker::onSelected));
  calendar_.signal_month_changed().connect(sigc::mem_fun(*this, &DatePicker::onSelected));
  setDate(initial);
}

CalendarDate DatePicker::date() const {
  guint year = 0, month = 0, day = 0;
  calendar_.get_date(year, month, day);
  return {static_cast<int>(year), static_cast<int>(month) + 1, static_cast<int>(day)};
}

void DatePicker::setDate(CalendarDate date) {
  date = clampDate(date, first_, last_);
  updating_ = true;
  calendar_.select_month(date.month - 1, date.year);
  calendar_.select_day(date.day);
  updating_ = false;
}

void DatePicker::onSelected() {
  if (updating_)
    return;
  const CalendarDate shown = date();
  // Browsing to another month can land on a day outside the range, or day 0 (none selected).
  CalendarDate wanted = shown;
  if (wanted.day < 1 || wanted.day > daysInMonth(wanted.year, wanted.month))
    wanted.day = 1;
  wanted = clampDate(wanted, first_, last_);
  if (wanted != shown)
    setDate(wanted);
  changed_.emit(wanted);
}

void showDatePicker(Gtk::Widget& anchor, CalendarDate initial, CalendarDate first,
                    CalendarDate last, std::function<void(std::optional<CalendarDate>)> onPicked) {
  auto* picker = Gtk::manage(new DatePicker(initial, first, last));
  showPickerDialog(anchor, *picker, [picker, onPicked = std::move(onPicked)](bool confirmed) {
    if (onPicked)
      onPicked(confirmed ? std::optional(picker->date()) : std::nullopt);
  });
}

}  // namespace ov::ui
