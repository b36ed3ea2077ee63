#include "ui/history_list.h"

#include <glibmm/main.h>

#include <algorithm>
#include <vector>

#include "ui/discard_child.h"

namespace ov::ui {

HistoryList::HistoryList(std::size_t firstRows, std::size_t chunk, Builder build)
    : firstRows_(std::max<std::size_t>(firstRows, 1)),
      chunk_(std::max<std::size_t>(chunk, 1)),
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
  if (tick_ != 0)
    remove_tick_callback(tick_);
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

void HistoryList::reset(std::size_t count) {
  for (Gtk::Widget* child : column_.get_children())
    discardChild(column_, *child);
  rows_.clear();
  anchor_ = nullptr;
  atEnd_ = false;
  slot_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  column_.pack_start(*slot_, Gtk::PACK_SHRINK);
  slot_->show();
  first_ = count_ = count > firstRows_ ? count - firstRows_ : 0;
  resize(count);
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

void HistoryList::buildAbove() {
  const std::size_t from = first_ > chunk_ ? first_ - chunk_ : 0;
  // The first anchor stays while chunk after chunk comes above it.
  if (anchor_ == nullptr && !rows_.empty()) {
    anchor_ = rows_.front();
    anchorY_ = anchor_->get_allocation().get_y();
  }
  auto* above = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  slot_->pack_start(*above, Gtk::PACK_SHRINK);
  above->show();
  std::vector<Gtk::EventBox*> made;
  for (std::size_t item = from; item < first_; ++item) {
    made.push_back(frame(item));
    slot_->pack_start(*made.back(), Gtk::PACK_SHRINK);
  }
  rows_.insert(rows_.begin(), made.begin(), made.end());
  slot_ = above;
  first_ = from;
}

void HistoryList::scrollToEnd() {
  if (toEnd_)
    return;
  toEnd_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        toEnd_ = false;
        atEnd_ = true;
        auto adjustment = get_vadjustment();
        moveTo(adjustment->get_upper() - adjustment->get_page_size());
      },
      *this));
}

void HistoryList::moveTo(double value) {
  moving_ = true;
  get_vadjustment()->set_value(value);
  moving_ = false;
}

void HistoryList::onScrolled() {
  if (!moving_) {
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
  if (first_ == 0 || tick_ != 0 || page <= 0 || adjustment->get_value() >= page)
    return;
  // Built at the start of the next frame, laid out and painted in it.
  tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) { return onTick(); });
}

bool HistoryList::onTick() {
  auto adjustment = get_vadjustment();
  const double page = adjustment->get_page_size();
  if (first_ > 0 && page > 0 && adjustment->get_value() < page) {
    buildAbove();
    // Looked at again next frame: the view may still be near the top.
    return true;
  }
  tick_ = 0;
  return false;
}

}  // namespace ov::ui
