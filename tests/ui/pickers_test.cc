#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "tests/support/ui_harness.h"
#include "ui/calendar_date.h"
#include "ui/date_picker.h"
#include "ui/shell.h"
#include "ui/time_picker.h"

namespace ov::ui {
namespace {

using test::Role;

TEST(CalendarDate, MonthLengthsClampAndClock) {
  EXPECT_EQ(daysInMonth(2024, 2), 29);
  EXPECT_EQ(daysInMonth(2100, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(daysInMonth(2025, 4), 30);
  EXPECT_FALSE(isValidDate({2025, 2, 29}));
  EXPECT_TRUE(isValidDate({2024, 2, 29}));
  const CalendarDate first{2020, 1, 1}, last{2025, 12, 31};
  EXPECT_EQ(clampDate({2019, 6, 1}, first, last), first);
  EXPECT_EQ(clampDate({2030, 1, 1}, first, last), last);
  EXPECT_EQ(clampDate({2022, 5, 5}, first, last), (CalendarDate{2022, 5, 5}));
  EXPECT_EQ(normalizedTime(25, 70), (TimeOfDay{2, 10}));
  EXPECT_EQ(normalizedTime(0, -1), (TimeOfDay{23, 59}));
}

TEST(DatePicker, KeepsTheDateInRangeAndAnswersOk) {
  test::UiHarness ui(800, 600);
  Gtk::Label page("page");
  Shell shell(page);
  ui.show(shell);
  std::optional<std::optional<CalendarDate>> picked;
  showDatePicker(shell, {2030, 1, 1}, {2020, 1, 1}, {2025, 6, 30},
                 [&](std::optional<CalendarDate> d) { picked = d; });
  ui.settle();
  auto* picker = ui.findFirst<DatePicker>();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->date(), (CalendarDate{2025, 6, 30}));
  ASSERT_TRUE(ui.click(*ui.findByText("OK", Role::button)));
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(*picked, (CalendarDate{2025, 6, 30}));

  picked.reset();
  showTimePicker(shell, {9, 5}, [&](std::optional<TimeOfDay> t) {
    picked = t ? std::optional(CalendarDate{0, t->hour, t->minute}) : std::nullopt;
  });
  ui.settle();
  auto* hour = dynamic_cast<Gtk::SpinButton*>(ui.findByName("hour"));
  ASSERT_NE(hour, nullptr);
  EXPECT_EQ(hour->get_text(), "09");
  ASSERT_TRUE(ui.click(*ui.findByText("Cancel", Role::button)));
  ASSERT_TRUE(picked.has_value());
  EXPECT_FALSE(picked->has_value());
}

}  // namespace
}  // namespace ov::ui
