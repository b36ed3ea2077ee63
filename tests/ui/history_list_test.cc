#include "ui/history_list.h"

#include <gtest/gtest.h>
#include <gtk/gtk-a11y.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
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
  async::runLoopUntil([&] { return seen.painted; });
  g_signal_handler_disconnect(clock, handler);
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
    ui.pumpUntil([&] { return list->firstBuilt() < kItems - c.firstRows; });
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
    ui.pumpUntil([&] { return adjustment->get_value() >= 2 * page; });
    // Whatever the list still means to build, it has built.
    ui.pumpUntil([&] { return !list->busy(); });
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

// A row is not begun when what is left of the budget would not last as long as the dearer of the
// last two rows took: an answer after its question, say, waits for the next frame.
TEST(HistoryList, ARowIsNotBegunWhenTheBudgetWouldNotLastForIt) {
  struct Case {
    std::chrono::microseconds evenCost;
    std::chrono::microseconds oddCost;
    std::size_t builtAtOpen;
  };
  // Building a row takes its cost on the list's clock, which moves only as the rows say: no busy
  // machine adds to it.
  for (const Case& c :
       {Case{10ms, 10ms, 1}, Case{10ms, 0us, 2}, Case{8ms, 8ms, 2}, Case{0us, 0us, 5}}) {
    SCOPED_TRACE(c.evenCost.count());
    SCOPED_TRACE(c.oddCost.count());
    async::FakeClock clock;
    UiHarness ui(900, 720);
    auto* list = Gtk::make_managed<HistoryList>(
        5, 16ms,
        [&](std::size_t item) {
          clock.advance(item % 2 == 0 ? c.evenCost : c.oddCost);
          return itemRow(item);
        },
        clock);
    ui.show(*list);
    list->reset(kItems);
    EXPECT_EQ(list->firstBuilt(), kItems - c.builtAtOpen);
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

// Rows of different heights, from 60 to 180 pixels; as buttons, so Tab goes through them.
Gtk::Widget* tallRow(std::size_t item) {
  auto* row = Gtk::make_managed<Gtk::Label>("Item " + std::to_string(item));
  row->set_size_request(-1, 60 + static_cast<int>(item % 5) * 30);
  row->show();
  return row;
}

Gtk::Widget* buttonRow(std::size_t item) {
  auto* row = Gtk::make_managed<Gtk::Button>("Item " + std::to_string(item));
  row->set_size_request(-1, 100);
  row->show_all();
  return row;
}

// The top edge of an item's row in the column's coordinates; -1 when it is not built.
int topInColumn(HistoryList& list, std::size_t item) {
  Gtk::Widget* row = list.row(item);
  int x = 0;
  int y = -1;
  if (row == nullptr || !row->translate_coordinates(list.column(), 0, 0, x, y))
    return -1;
  return y;
}

// Moves the view and lets the list build, park and show rows until it is done.
void scrollTo(UiHarness& ui, HistoryList& list, double value) {
  list.get_vadjustment()->set_value(value);
  ui.settle();
  ui.pumpUntil([&] { return !list.busy(); });
  ui.settle();
}

// The names of the labels under an accessible, hidden or not, in the order a reader gets them.
void labelsUnder(AtkObject* object, std::vector<std::string>& names) {
  if (atk_object_get_role(object) == ATK_ROLE_LABEL)
    names.emplace_back(atk_object_get_name(object));
  for (int i = 0; i < atk_object_get_n_accessible_children(object); ++i) {
    AtkObject* child = atk_object_ref_accessible_child(object, i);
    labelsUnder(child, names);
    g_object_unref(child);
  }
}

// Rows far from the view are parked: not mapped, and they keep their height, so the scrollbar
// does not change; back near the view they are shown at the places they had, and a screen reader
// that walks the list meanwhile finds every row, in order.
TEST(HistoryList, RowsFarFromTheViewAreParkedAndComeBackWhereTheyWere) {
  UiHarness ui(900, 720);
  auto* list = Gtk::make_managed<HistoryList>(kItems, std::chrono::hours(1), tallRow);
  list->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  ui.show(*list);
  list->reset(kItems);
  list->scrollToEnd();
  ui.settle();
  ASSERT_EQ(list->firstBuilt(), 0u);
  auto adjustment = list->get_vadjustment();
  const double upper = adjustment->get_upper();
  const double page = adjustment->get_page_size();
  // Where each row is when it is shown; the first time it is seen, or each time after.
  std::vector<int> places(kItems, -1);
  const auto walk = [&](double from, double step, bool compare) {
    for (double value = from; value >= 0 && value <= upper - page; value += step) {
      scrollTo(ui, *list, value);
      EXPECT_EQ(adjustment->get_upper(), upper);
      for (std::size_t item = 0; item < kItems; ++item) {
        if (!list->shown(item))
          continue;
        const int place = topInColumn(*list, item);
        if (compare) {
          EXPECT_EQ(place, places[item]) << item;
        } else if (places[item] < 0) {
          places[item] = place;
        }
      }
    }
  };
  const auto mappedRows = [&] {
    std::size_t mapped = 0;
    for (std::size_t item = 0; item < kItems; ++item)
      mapped += list->row(item)->get_mapped() ? 1 : 0;
    return mapped;
  };
  // Up a page at a time, then down again: each row comes back where it was.
  walk(upper - page, -2 * page, false);
  for (std::size_t item = 0; item < kItems; ++item)
    ASSERT_GE(places[item], 0) << item;
  for (const bool atTop : {true, false}) {
    SCOPED_TRACE(atTop);
    if (!atTop)
      walk(0, 2 * page, true);
    scrollTo(ui, *list, atTop ? 0 : upper - page);
    const std::size_t far = atTop ? kItems - 1 : 0;
    const std::size_t near = atTop ? 0 : kItems - 1;
    EXPECT_FALSE(list->shown(far));
    EXPECT_FALSE(list->row(far)->get_mapped());
    EXPECT_TRUE(list->shown(near));
    EXPECT_TRUE(list->row(near)->get_mapped());
    // The view and up to three pages on either side, and a group of rows more at each end.
    EXPECT_LT(mappedRows(), kItems / 2);
    EXPECT_GE(mappedRows() * 60, page);

    std::vector<std::string> read;
    labelsUnder(gtk_widget_get_accessible(GTK_WIDGET(list->gobj())), read);
    ASSERT_EQ(read.size(), kItems);
    for (std::size_t item = 0; item < kItems; ++item)
      EXPECT_EQ(read[item], "Item " + std::to_string(item));
  }
}

// After the window narrows, parked rows are taller than the height they kept: shown again, one
// group a frame above the view, they push nothing that is in the view.
TEST(HistoryList, RowsShownAgainAfterTheWidthChangedDoNotMoveTheView) {
  constexpr std::size_t kWrapped = 120;
  UiHarness ui(900, 720);
  auto* list = Gtk::make_managed<HistoryList>(1, 0us, [](std::size_t item) {
    std::string text = "Item " + std::to_string(item) + ":";
    for (int word = 0; word < 40; ++word)
      text += " words";
    auto* row = Gtk::make_managed<Gtk::Label>(text);
    row->set_line_wrap(true);
    row->set_xalign(0);
    row->show();
    return row;
  });
  list->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  ui.show(*list);
  list->reset(kWrapped);
  list->scrollToEnd();
  ui.settle();
  auto adjustment = list->get_vadjustment();
  // One row a frame, each waited for, however slowly a busy machine draws them.
  while (list->firstBuilt() > 0) {
    const std::size_t before = list->firstBuilt();
    ui.pumpUntil([&] {
      adjustment->set_value(0);
      return list->firstBuilt() < before;
    });
  }
  // At the end, the rows at the start are parked with the heights they had at 900 pixels.
  scrollTo(ui, *list, adjustment->get_upper() - adjustment->get_page_size());
  ASSERT_FALSE(list->shown(0));
  ui.resize(400, 720);
  ui.settle();
  // Back among them: the rows in view come in the next frame, those above in the frames after.
  adjustment->set_value(2 * adjustment->get_page_size());
  nextPaint(*list, [] {});
  const auto topRow = [&]() -> std::pair<std::size_t, int> {
    for (std::size_t item = 0; item < kWrapped; ++item) {
      int x = 0;
      int y = 0;
      if (list->shown(item) && list->row(item)->translate_coordinates(*list, 0, 0, x, y) &&
          y + list->row(item)->get_allocated_height() > 0)
        return {item, y};
    }
    return {kWrapped, 0};
  };
  const auto seen = topRow();
  ASSERT_LT(seen.first, kWrapped);
  ASSERT_GE(seen.first, 12u);
  ASSERT_FALSE(list->shown(seen.first - 12));
  // The groups above come one a frame, each taller than the height it kept.
  ui.pumpUntil([&] { return list->shown(seen.first - 12); });
  ui.settle();
  EXPECT_EQ(topRow(), seen);
}

// Tab and Shift+Tab walk the rows in order, into parked ones too, and Shift+Tab from the oldest
// row built builds the one before it: at once, for keys that come faster than frames.
TEST(HistoryList, TabWalksTheRowsInOrderPastParkedAndUnbuiltOnes) {
  constexpr std::size_t kButtons = 60;
  UiHarness ui(900, 720);
  auto* list = Gtk::make_managed<HistoryList>(1, 0us, buttonRow);
  list->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  ui.show(*list);
  list->reset(kButtons);
  list->scrollToEnd();
  ui.settle();
  auto* window = dynamic_cast<Gtk::Window*>(list->get_toplevel());
  const auto focused = [&]() -> std::string {
    auto* button = dynamic_cast<Gtk::Button*>(window->get_focus());
    return button ? button->get_label() : "none";
  };
  // What Tab and Shift+Tab do, without a frame between them.
  const auto tab = [&](bool back) {
    window->child_focus(back ? Gtk::DIR_TAB_BACKWARD : Gtk::DIR_TAB_FORWARD);
  };
  ASSERT_GT(list->firstBuilt(), 0u);
  list->row(kButtons - 1)->grab_focus();
  for (std::size_t item = kButtons - 1; item > 0; --item) {
    tab(true);
    ASSERT_EQ(focused(), "Item " + std::to_string(item - 1));
  }
  EXPECT_EQ(list->firstBuilt(), 0u);
  // The view at the top parks the rows at the end; Tab still goes through each in turn, and by
  // key presses with frames between them.
  ui.settle();
  scrollTo(ui, *list, 0);
  ASSERT_EQ(focused(), "Item 0");
  ASSERT_FALSE(list->shown(kButtons - 1));
  for (std::size_t item = 1; item < kButtons; ++item) {
    if (item % 2 == 0)
      tab(false);
    else
      ui.pressKey(GDK_KEY_Tab);
    ASSERT_EQ(focused(), "Item " + std::to_string(item));
  }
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
