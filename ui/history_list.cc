#include "ui/history_list.h"

#include <glib.h>
#include <gtkmm/settings.h>

#include <algorithm>

#include "ui/discard_child.h"
#include "ui/loading_timing.h"

namespace ov::ui {

namespace {

// Rows are built while fewer than this many pages of them lie above the view.
constexpr double kPagesAhead = 2;
constexpr double kScrollUs = 200'000;

}  // namespace

HistoryList::HistoryList(std::size_t rowsPerFrame, std::chrono::microseconds frameBudget,
                         Builder build)
    : rowsPerFrame_(std::max<std::size_t>(rowsPerFrame, 1)),
      budgetUs_(frameBudget.count()),
      build_(std::move(build)) {
  add(column_);
  column_.show();
  reset(0);
  auto adjustment = get_vadjustment();
  adjustment->signal_value_changed().connect([this] { onScrolled(); });
  adjustment->signal_changed().connect([this] { onResized(); });
  column_.signal_size_allocate().connect([this](Gtk::Allocation&) { keepAnchor(); }, true);
}

HistoryList::~HistoryList() {
  // A widget destroyed by its container is gone already, and its tick callback with it.
  if (gobj() == nullptr)
    return;
  if (tick_ != 0)
    remove_tick_callback(tick_);
  stopScrolling();
}

Gtk::Widget* HistoryList::row(std::size_t item) const {
  return item >= first_ && item < count_ ? rows_[item - first_]->get_child() : nullptr;
}

Gtk::EventBox* HistoryList::frame(std::size_t item) {
  auto* frame = Gtk::make_managed<Gtk::EventBox>();
  frame->add(*build_(item));
  frame->show();
  return frame;
}

Gtk::Box& HistoryList::level(Gtk::Box& into) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  into.pack_start(*box, Gtk::PACK_SHRINK);
  box->show();
  return *box;
}

void HistoryList::reset(std::size_t count) {
  for (Gtk::Widget* child : column_.get_children())
    discardChild(column_, *child);
  rows_.clear();
  anchor_ = nullptr;
  atEnd_ = false;
  jumpNext_ = true;
  stopScrolling();
  slot_ = &level(column_);
  first_ = count_ = count;
  buildAbove(g_get_monotonic_time());
  // Until older rows come, the newest sit where they will stay: at the bottom of the view.
  column_.set_valign(first_ > 0 ? Gtk::ALIGN_END : Gtk::ALIGN_FILL);
}

void HistoryList::resize(std::size_t count) {
  for (; count_ > count; --count_) {
    if (count_ - 1 >= first_) {
      if (rows_.back() == anchor_)
        anchor_ = nullptr;
      discardChild(*rows_.back()->get_parent(), *rows_.back());
      rows_.pop_back();
    }
  }
  first_ = std::min(first_, count_);
  for (; count_ < count; ++count_) {
    Gtk::EventBox* row = frame(count_);
    column_.pack_start(*row, Gtk::PACK_SHRINK);
    rows_.push_back(row);
  }
}

void HistoryList::buildAbove(gint64 start) {
  if (first_ == 0)
    return;
  // The first anchor stays while rows come above it frame after frame.
  if (anchor_ == nullptr && !rows_.empty()) {
    anchor_ = rows_.front();
    anchorY_ = anchor_->get_allocation().get_y();
  }
  Gtk::Box& above = level(*slot_);
  for (std::size_t built = 0; first_ > 0 && built < rowsPerFrame_; ++built) {
    Gtk::EventBox* row = frame(first_ - 1);
    // Above the rows built before it, which are newer; the order of the children is the order in
    // which screen readers and the keyboard go through them.
    slot_->pack_start(*row, Gtk::PACK_SHRINK);
    slot_->reorder_child(*row, 1);
    rows_.push_front(row);
    --first_;
    if (g_get_monotonic_time() - start >= budgetUs_)
      break;
  }
  slot_ = &above;
}

void HistoryList::scrollToEnd() {
  const bool animate =
      !jumpNext_ && get_mapped() && Gtk::Settings::get_default()->property_gtk_enable_animations();
  jumpNext_ = false;
  anchor_ = nullptr;
  auto adjustment = get_vadjustment();
  if (!animate) {
    stopScrolling();
    atEnd_ = true;
    // Again when the frame lays out what was added (onResized).
    moveTo(adjustment->get_upper() - adjustment->get_page_size());
    return;
  }
  atEnd_ = false;
  // A scroll under way goes on to the end as it is by then: restarted by every streamed event, it
  // would not move while events come every frame.
  if (scrollTick_ != 0)
    return;
  scrollFrom_ = adjustment->get_value();
  scrollStartUs_.reset();
  scrollTick_ = add_tick_callback(sigc::mem_fun(*this, &HistoryList::onScrollTick));
}

bool HistoryList::onScrollTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (!scrollStartUs_)
    scrollStartUs_ = now;
  const double t = static_cast<double>(now - *scrollStartUs_) / kScrollUs;
  auto adjustment = get_vadjustment();
  const double end = adjustment->get_upper() - adjustment->get_page_size();
  if (t >= 1) {
    scrollTick_ = 0;
    atEnd_ = true;
    moveTo(end);
    return false;
  }
  moveTo(scrollFrom_ + (end - scrollFrom_) * cubicBezier(0.0, 0.0, 0.58, 1.0, t));
  return true;
}

void HistoryList::stopScrolling() {
  if (scrollTick_ != 0)
    remove_tick_callback(scrollTick_);
  scrollTick_ = 0;
}

void HistoryList::moveTo(double value) {
  moving_ = true;
  get_vadjustment()->set_value(value);
  moving_ = false;
}

void HistoryList::onScrolled() {
  if (!moving_) {
    // The user scrolled.
    stopScrolling();
    anchor_ = nullptr;
    auto adjustment = get_vadjustment();
    atEnd_ = adjustment->get_value() >= adjustment->get_upper() - adjustment->get_page_size() - 1;
  }
  nearTopCheck();
}

void HistoryList::onResized() {
  if (atEnd_) {
    auto adjustment = get_vadjustment();
    moveTo(adjustment->get_upper() - adjustment->get_page_size());
  }
  nearTopCheck();
}

void HistoryList::keepAnchor() {
  if (anchor_ == nullptr || atEnd_)
    return;
  const int y = anchor_->get_allocation().get_y();
  if (y == anchorY_)
    return;
  moveTo(get_vadjustment()->get_value() + (y - anchorY_));
  anchorY_ = y;
}

void HistoryList::nearTopCheck() {
  auto adjustment = get_vadjustment();
  const double page = adjustment->get_page_size();
  if (first_ == 0 || tick_ != 0 || page <= 0 || adjustment->get_value() >= kPagesAhead * page)
    return;
  // Built at the start of the next frame, laid out and painted in it.
  tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) { return onTick(); });
}

bool HistoryList::onTick() {
  const gint64 start = g_get_monotonic_time();
  auto adjustment = get_vadjustment();
  const double page = adjustment->get_page_size();
  if (first_ > 0 && page > 0 && adjustment->get_value() < kPagesAhead * page) {
    buildAbove(start);
    // Looked at again next frame: the view may still be near the top.
    return true;
  }
  tick_ = 0;
  return false;
}

}  // namespace ov::ui
