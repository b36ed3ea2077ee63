#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/twin_chat/chat_session_list_model.h"
#include "ui/search_field.h"

namespace ov {

namespace async {
class Clock;
}
class AppLocalizations;

// The saved conversations of a genome, in the sidebar (wide windows) or the end drawer (narrow):
// a new-conversation button, a search and one row per conversation with its menu.
class ChatSessionList : public Gtk::Box {
 public:
  struct Actions {
    std::function<void()> onNew;
    std::function<void(const std::string& sessionId)> onOpen;
    std::function<void(const std::string& sessionId)> onDeleted;
    std::function<void()> onCollapse;  // empty: no collapse button (in the drawer)
  };

  ChatSessionList(ChatSessionListModel::Dependencies dependencies, const async::Clock& clock,
                  std::string custID, Actions actions);

  // The screen's open conversation, its tick (a change reloads) and whether an answer streams.
  void update(const std::optional<std::string>& activeSessionId, int refreshTick, bool busy);
  ChatSessionListModel& model() { return *model_; }
  ui::SearchField& searchField() { return search_; }

 private:
  // The two controls of a conversation's row.
  struct RowControls {
    std::string sessionId;
    Gtk::Button* open = nullptr;
    Gtk::MenuButton* menu = nullptr;
  };
  // The row control that had the keyboard focus when the rows were built again.
  struct KeptFocus {
    std::string sessionId;
    bool onMenu = false;
    std::size_t index = 0;
  };

  void render();
  Gtk::Widget* row(const ChatSession& session);
  void keepFocus();
  void restoreFocus();
  std::string timeLabel(const text::Instant& when) const;

  const AppLocalizations& texts() const;
  const async::Clock& clock_;
  Actions actions_;
  std::unique_ptr<ChatSessionListModel> model_;
  std::optional<std::string> active_;
  bool busy_ = false;
  Gtk::Button newButton_;
  ui::SearchField search_;
  Gtk::Box area_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow scroller_;
  Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 2};
  std::vector<RowControls> rowControls_;
  std::optional<KeptFocus> keptFocus_;
  const AppLocalizations* texts_;
};

}  // namespace ov
