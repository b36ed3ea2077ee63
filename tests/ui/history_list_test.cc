#include "ui/history_list.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

using namespace std::chrono_literals;
using test::UiHarness;

constexpr int kRowHeight = 100;
constexpr std::size_t kItems = 200;

Gtk::Widget* itemRow(std::size_t item) {
  auto* label = Gtk::make_managed<Gtk::Label>("Item " + std::to_string(item));
  label->set_size_request(-1, kRowHeight);
  label->show();
  return label;
}

// The bottom edge of an item's row in the list's coordinates; -1 when it is not built.
int bottomOf(HistoryList& list, std::size_t item) {
  Gtk::Widget* row = list.row(item);
  int x = 0;
  int y = 0;
  if (row == nullptr || !row->translate_coordinates(list, 0, 0, x, y))
    return -1;
  return y + row->get_allocated_height();
}

// Runs the main loop until the next frame has been painted.
void nextPaint(Gtk::Widget& widget, const std::function<void()>& atPaint) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj());
  struct Seen {
    std::function<void()> check;
    bool painted = false;
  } seen{atPaint};
  const gulong handler =
      g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                         auto* s = static_cast<Seen*>(data);
                         if (!s->painted)
                           s->check();
                         s->painted = true;
                       }),
                       &seen);
  widget.queue_draw();
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!seen.painted && g_get_monotonic_time() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  g_signal_handler_disconnect(clock, handler);
  EXPECT_TRUE(seen.painted);
}

// The first frame after a history opens shows its newest row at the bottom of the view, and the
// row stays there while older rows come above it, whether the rows first built fill the view or
// not.
TEST(HistoryList, TheFirstFrameShowsTheNewestRowWhereItStays) {
  struct Case {
    std::chrono::microseconds budget;
    std::size_t firstRows;
  };
  for (const Case& c : {Case{0us, 12}, Case{std::chrono::hours(1), 12}}) {
    SCOPED_TRACE(c.budget.count());
    UiHarness ui(900, 720);
    auto* list = Gtk::make_managed<HistoryList>(c.firstRows, c.budget, itemRow);
    list->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    ui.show(*list);
    list->reset(kItems);
    list->scrollToEnd();
    const int page = list->get_allocated_height();
    nextPaint(*list, [&] { EXPECT_NEAR(bottomOf(*list, kItems - 1), page, 1) << "first frame"; });
    ASSERT_TRUE(ui.pumpUntil([&] { return list->firstBuilt() < kItems - c.firstRows; }));
    ui.settle();
    EXPECT_NEAR(bottomOf(*list, kItems - 1), page, 1) << "with older rows above";
  }
}

// Rows are built newest first: only the newest when a frame's budget is spent at once, as many
// as asked for when it lasts; older ones come in later frames until two pages of them lie above
// the view, in the order of their items for a screen reader and the keyboard.
TEST(HistoryList, BuildsNewestFirstWithinTheFrameBudgetUpToTwoPagesAhead) {
  struct Case {
    std::chrono::microseconds budget;
    std::size_t builtAtOpen;
  };
  for (const Case& c : {Case{0us, 1}, Case{std::chrono::hours(1), 5}}) {
    SCOPED_TRACE(c.budget.count());
    UiHarness ui(900, 720);
    std::vector<std::size_t> built;
    auto* list = Gtk::make_managed<HistoryList>(5, c.budget, [&](std::size_t item) {
      built.push_back(item);
      return itemRow(item);
    });
    list->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    ui.show(*list);
    list->reset(kItems);
    EXPECT_EQ(built.size(), c.builtAtOpen);
    EXPECT_EQ(list->firstBuilt(), kItems - c.builtAtOpen);
    list->scrollToEnd();
    auto adjustment = list->get_vadjustment();
    const double page = list->get_allocated_height();
    ASSERT_TRUE(ui.pumpUntil([&] { return adjustment->get_value() >= 2 * page; }));
    ui.pump(100ms);
    for (std::size_t i = 0; i < built.size(); ++i)
      EXPECT_EQ(built[i], kItems - 1 - i);
    // Two pages above the view and one in it, and at most one more frame's rows.
    const std::size_t rows = kItems - list->firstBuilt();
    EXPECT_GE(rows * kRowHeight, 3 * page);
    EXPECT_LT(rows * kRowHeight, 3 * page + (c.builtAtOpen + 2) * kRowHeight);

    std::vector<std::string> read;
    for (const auto& node : ui.accessibleNodes()) {
      if (node.role == "label")
        read.push_back(node.name);
    }
    std::vector<std::string> expected;
    for (std::size_t item = list->firstBuilt(); item < kItems; ++item)
      expected.push_back("Item " + std::to_string(item));
    EXPECT_EQ(read, expected);
  }
}

// Once a history is shown, a new row is scrolled to from the next frame on: that frame still shows
// the view where it was, and the view reaches the new row 200 ms later, never moving back; with
// animations off, the first frame shows the new row.
TEST(HistoryList, ANewRowIsScrolledToIn200MillisecondsFromTheNextFrame) {
  auto settings = Gtk::Settings::get_default();
  for (const bool animations : {true, false}) {
    SCOPED_TRACE(animations);
    UiHarness ui(900, 720);
    settings->property_gtk_enable_animations() = animations;
    auto* list = Gtk::make_managed<HistoryList>(30, std::chrono::hours(1), itemRow);
    list->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    ui.show(*list);
    list->reset(30);
    list->scrollToEnd();
    ui.settle();
    auto adjustment = list->get_vadjustment();
    const double oldEnd = adjustment->get_upper() - adjustment->get_page_size();
    ASSERT_EQ(adjustment->get_value(), oldEnd);

    struct Frame {
      gint64 time;
      double value;
    };
    std::vector<Frame> frames;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(list->gobj()));
    auto record = [&] {
      frames.push_back({gdk_frame_clock_get_frame_time(clock), adjustment->get_value()});
    };
    list->resize(31);
    list->scrollToEnd();
    nextPaint(*list, record);
    const double newEnd = oldEnd + kRowHeight;
    const auto reached = [&] { return adjustment->get_value() >= newEnd; };
    while (!reached() && frames.size() < 500)
      nextPaint(*list, record);
    ASSERT_EQ(adjustment->get_upper() - adjustment->get_page_size(), newEnd);
    EXPECT_EQ(frames.back().value, newEnd);
    if (animations) {
      EXPECT_EQ(frames.front().value, oldEnd);
      EXPECT_GE(frames.back().time - frames.front().time, 200'000);
      for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i].value, frames[i - 1].value) << i;
    } else {
      EXPECT_EQ(frames.size(), 1u);
    }
  }
  settings->property_gtk_enable_animations() = false;
}

// A list freed with its window while rows are still to come and a scroll is under way leaves no
// critical behind.
TEST(HistoryList, GoesWithItsWindowWhileItIsStillBuildingAndScrolling) {
  const GLogLevelFlags before =
      g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK | G_LOG_LEVEL_CRITICAL));
  {
    UiHarness ui(900, 720);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
    auto* list = Gtk::make_managed<HistoryList>(1, 0us, itemRow);
    ui.show(*list);
    list->reset(kItems);
    list->scrollToEnd();
    ui.settle();
    list->resize(kItems + 1);
    list->scrollToEnd();
    ui.settle();
    ASSERT_GT(list->firstBuilt(), 0u);
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
  }
  g_log_set_always_fatal(before);
}

}  // namespace
}  // namespace ov::ui
