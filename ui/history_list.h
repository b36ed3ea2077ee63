#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

namespace ov::ui {

// A scrolled column of a history's rows, the newest at the bottom, built lazily, newest first:
// when a history opens, up to `rowsPerFrame` rows for as long as `frameBudget` lasts, then as many
// more above them in each frame while fewer than two pages of built rows lie above the view. At
// least one row is built each time, so a row that takes longer than the budget still comes. What
// the user sees stays in place while rows are added above it; while older rows are still to come
// the rows sit at the bottom of a view they do not fill, where the newest stays. Items are numbered
// from 0 (the oldest); the builder makes the managed row of one item.
class HistoryList : public Gtk::ScrolledWindow {
 public:
  using Builder = std::function<Gtk::Widget*(std::size_t item)>;

  HistoryList(std::size_t rowsPerFrame, std::chrono::microseconds frameBudget, Builder build);
  ~HistoryList() override;
  HistoryList(const HistoryList&) = delete;
  HistoryList& operator=(const HistoryList&) = delete;

  // A history of `count` other items: every row goes, and the newest are built.
  void reset(std::size_t count);
  // Items added to the end (their rows are built at once) or taken from it.
  void resize(std::size_t count);
  // Scrolls to the newest row and keeps the view there while rows grow (their text laid out
  // later) or come above, until the user scrolls away. A history just shown is at its newest row
  // in the frame that lays it out; later, from the next frame on, the view moves to it in 200 ms
  // on the ease-out curve (at once when animations are off).
  void scrollToEnd();

  std::size_t count() const { return count_; }
  // The oldest item with a row; count() when none has one.
  std::size_t firstBuilt() const { return first_; }
  // The row of an item; null when it is not built.
  Gtk::Widget* row(std::size_t item) const;
  Gtk::Box& column() { return column_; }

 private:
  Gtk::EventBox* frame(std::size_t item);
  Gtk::Box& level(Gtk::Box& into);
  // Builds rows above the oldest built, newest first, until a frame's rows are built or the
  // budget that began at `start` is spent.
  void buildAbove(gint64 start);
  void onScrolled();
  void onResized();
  void moveTo(double value);
  void keepAnchor();
  void nearTopCheck();
  bool onTick();
  bool onScrollTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void stopScrolling();

  std::size_t rowsPerFrame_;
  gint64 budgetUs_;
  Builder build_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL};
  // Where the next rows go: an empty box above the oldest row, so adding rows moves no existing
  // row among its siblings (which would have every row's style looked at again).
  Gtk::Box* slot_ = nullptr;
  // The rows of items first_ .. count_ - 1, each in a window of its own: rows added above move
  // the rows below without laying out what is inside them again.
  std::deque<Gtk::EventBox*> rows_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  guint tick_ = 0;
  // The row that was the oldest built before rows were added above it, and its place in the
  // column: the view moves with it (the rows above may grow as their text is laid out) until the
  // user scrolls.
  Gtk::EventBox* anchor_ = nullptr;
  int anchorY_ = 0;
  bool moving_ = false;
  bool atEnd_ = false;
  // The next scroll to the end jumps: nothing of the history has been shown yet.
  bool jumpNext_ = true;
  guint scrollTick_ = 0;
  double scrollFrom_ = 0;
  std::optional<gint64> scrollStartUs_;
};

}  // namespace ov::ui
