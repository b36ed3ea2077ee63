/*
 * Keeps a scrolled column of message rows in step with the room's display list, building only the
 * newest shown_ entries. render() reuses rows by message id, puts them in list order and discards
 * those outside the window; scrolling near the top enlarges shown_ and renders again from idle, or
 * asks the room for more. atBottom_ and distanceFromBottom_ hold the user's place: scrolling
 * records them, and the adjustment's changed signal applies them when the content height changes.
 * rendering_ keeps scroll signals raised during a render from overwriting them.
 */
#include "app/group_chat/room/message_list_view.h"

#include <glibmm/main.h>

#include <algorithm>
#include <set>

#include "ui/discard_child.h"

namespace ov {

MessageListView::MessageListView(RoomRowHooks& hooks) : hooks_(hooks) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.pack_start(olderSpinner_, Gtk::PACK_SHRINK);
  column_.pack_start(rowsBox_, Gtk::PACK_SHRINK);
  // Room for the last message above the input overlay.
  column_.set_margin_bottom(16);
  // A list shorter than the window rests at its lower edge instead of hanging from the top.
  column_.set_valign(Gtk::ALIGN_END);
  add(column_);
  // A show_all() on a parent would otherwise reveal the spinner; render() alone decides when it is
  // visible.
  olderSpinner_.set_no_show_all(true);
  auto adjustment = get_vadjustment();
  adjustment->signal_value_changed().connect([this] { onScrolled(); });
  adjustment->signal_changed().connect([this] { keepBottomDistance(); });
}

MessageRow* MessageListView::rowOf(const std::string& id) const {
  const auto found = rows_.find(id);
  return found == rows_.end() ? nullptr : found->second;
}

void MessageListView::render() {
  rendering_ = true;
  auto adjustment = get_vadjustment();
  // Measured before any row changes. With upper 2000 and value 100 the distance is 1900; when
  // older rows raise upper to 3000, keepBottomDistance() sets 1100, which is the same place.
  distanceFromBottom_ = adjustment->get_upper() - adjustment->get_value();
  ChatRoomController& room = hooks_.room;
  if (room.state().isLoadingMessages) {
    olderSpinner_.show();
    olderSpinner_.start();
  } else {
    olderSpinner_.stop();
    olderSpinner_.hide();
  }
  const std::vector<const Message*> list = room.displayMessages();
  // shown_ may exceed what is loaded: 15 wanted with 4 messages gives 4, and the loop starts at
  // index 0.
  const std::size_t count = std::min(shown_, list.size());
  std::set<std::string> keep;
  int position = 0;
  for (std::size_t i = list.size() - count; i < list.size(); ++i) {
    const Message& m = *list[i];
    keep.insert(m.id());
    MessageRow* row = rowOf(m.id());
    if (row == nullptr) {
      row = Gtk::make_managed<MessageRow>(hooks_, m.id());
      rows_[m.id()] = row;
      rowsBox_.pack_start(*row, Gtk::PACK_SHRINK);
    }
    // New rows are packed at the end even when they are older than the rest, so each one is moved
    // to its place in the list.
    rowsBox_.reorder_child(*row, position++);
    row->update(m);
    row->show();
  }
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (!keep.contains(it->first)) {
      // rows_ holds plain pointers, so a discarded row has to leave the map too, or rowOf() would
      // still hand it out.
      ui::discardChild(rowsBox_, *it->second);
      it = rows_.erase(it);
    } else {
      ++it;
    }
  }
  column_.show();
  rendering_ = false;
  markShownAsRead();
}

void MessageListView::markShownAsRead() {
  // After the frame: the rows built now count as seen.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        for (const Message& m : hooks_.room.state().messages) {
          if (rows_.contains(m.id()) && !hooks_.room.isOwn(m))
            hooks_.room.markMessageAsRead(m);
        }
      },
      *this));
}

void MessageListView::keepBottomDistance() {
  auto adjustment = get_vadjustment();
  const double upper = adjustment->get_upper();
  const double page = adjustment->get_page_size();
  if (atBottom_) {
    adjustment->set_value(upper - page);
    return;
  }
  // Rows added above: the user's place stays where it was.
  adjustment->set_value(std::max(0.0, upper - distanceFromBottom_));
}

void MessageListView::onScrolled() {
  if (rendering_)
    return;
  auto adjustment = get_vadjustment();
  const double value = adjustment->get_value();
  const double upper = adjustment->get_upper();
  const double page = adjustment->get_page_size();
  // Four pixels of slack: with upper 1000 and page 400, any value from 596 on counts as the
  // bottom.
  atBottom_ = value >= upper - page - 4;
  distanceFromBottom_ = upper - value;
  if (value > 200)
    return;
  const std::size_t total = hooks_.room.displayMessages().size();
  if (shown_ < total) {
    // shown_ may now pass the total, which render() clamps. Rendering waits for idle so that rows
    // are not rebuilt inside the scroll signal.
    shown_ += kChunk;
    Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
  } else {
    hooks_.room.onScrolledNearOldest();
  }
}

void MessageListView::scrollToNewest() {
  atBottom_ = true;
  auto adjustment = get_vadjustment();
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
}

bool MessageListView::scrollToMessage(const std::string& id) {
  const std::vector<const Message*> list = hooks_.room.displayMessages();
  const auto at =
      std::find_if(list.begin(), list.end(), [&](const Message* m) { return m->id() == id; });
  if (at == list.end())
    return false;
  // Counted from the end, so the newest message is 1.
  const std::size_t fromNewest = static_cast<std::size_t>(list.end() - at);
  if (fromNewest > shown_) {
    // A target 50th from the newest sets shown_ to 65, which leaves up to 15 older rows above it.
    shown_ = fromNewest + kChunk / 2;
    render();
  }
  MessageRow* row = rowOf(id);
  if (row == nullptr)
    return false;
  // Cleared before the next layout, or keepBottomDistance() would pull the view back to the newest
  // message.
  atBottom_ = false;
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this, id] {
        // Looked up again by id, since a render before this idle call may have discarded the row.
        MessageRow* target = rowOf(id);
        if (target == nullptr)
          return;
        int x = 0;
        int y = 0;
        if (!target->translate_coordinates(column_, 0, 0, x, y))
          return;
        auto adjustment = get_vadjustment();
        const double page = adjustment->get_page_size();
        // Puts the row's top a third of a page down: y 900 with page 600 gives 700. Near the start
        // of the list the result is held at 0.
        adjustment->set_value(std::max(0.0, y - page / 3));
        distanceFromBottom_ = adjustment->get_upper() - adjustment->get_value();
      },
      *this));
  return true;
}

}  // namespace ov
