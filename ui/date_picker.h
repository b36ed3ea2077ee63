#pragma once

#include <gtkmm/box.h>
#include <gtkmm/calendar.h>

#include <functional>
#include <optional>

#include "ui/calendar_date.h"

namespace ov::ui {

// A month calendar that keeps its selection between a first and a last date.
class DatePicker : public Gtk::Box {
 public:
  DatePicker(CalendarDate initial, CalendarDate first, CalendarDate last);

  CalendarDate date() const;
  void setDate(CalendarDate date);
  sigc::signal<void(CalendarDate)>& signal_date_changed() { return changed_; }

 private:
  void onSelected();

  Gtk::Calendar calendar_;
  CalendarDate first_;
  CalendarDate last_;
  bool updating_ = false;
  sigc::signal<void(CalendarDate)> changed_;
};

// Asks for a date in a dialog with "Cancel" and "OK"; the callback gets none when cancelled.
void showDatePicker(Gtk::Widget& anchor, CalendarDate initial, CalendarDate first,
                    CalendarDate last, std::function<void(std::optional<CalendarDate>)> onPicked);

}  // namespace ov::ui
