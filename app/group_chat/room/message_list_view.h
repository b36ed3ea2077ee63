#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>

#include <map>
#include <string>

#include "app/group_chat/room/message_row.h"

namespace ov {

// The room's messages, newest at the bottom. Rows are built from the newest upwards, a chunk at
// a time as the user scrolls up; near the oldest built row the next chunk is added, and once all
// loaded messages are shown the room loads an older page. What the user sees stays in place
// while rows are added above it.
class MessageListView : public Gtk::ScrolledWindow {
 public:
  // The first frame builds what a window shows; scrolling up adds larger chunks.
  static constexpr std::size_t kFirstRows = 15;
  static constexpr std::size_t kChunk = 30;

  explicit MessageListView(RoomRowHooks& hooks);

  // Builds and updates rows for the room's current display list.
  void render();
  void scrollToNewest();
  // Shows the message's row (building older chunks when needed); false when it is not listed.
  bool scrollToMessage(const std::string& id);

  std::size_t builtRows() const { return rows_.size(); }
  MessageRow* rowOf(const std::string& id) const;

 private:
  void onScrolled();
  void keepBottomDistance();
  void markShownAsRead();

  RoomRowHooks& hooks_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Spinner olderSpinner_;
  Gtk::Box rowsBox_{Gtk::ORIENTATION_VERTICAL, 0};
  std::map<std::string, MessageRow*> rows_;
  std::size_t shown_ = kFirstRows;
  double distanceFromBottom_ = 0;
  bool atBottom_ = true;
  bool rendering_ = false;
};

}  // namespace ov
