#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/twin_chat/chat_records.h"
#include "app/twin_chat/rura_riva_service.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"

namespace ov {

class AppLocalizations;

// The saved conversations of one genome without widgets: loads (only the latest one applies),
// the 400 ms search debounce, and delete, pin and rename with their failures as snack texts.
class ChatSessionListModel {
 public:
  static constexpr std::chrono::milliseconds kSearchPause{400};

  struct Dependencies {
    RuraRivaService* service = nullptr;
    async::TimerSource* timers = nullptr;
    const AppLocalizations* texts = nullptr;
    // Confirms deleting one conversation (given its title).
    std::function<async::Task<bool>(const ChatSession&)> confirmDelete;
    // Asks for a new title; none when the dialog was closed without one.
    std::function<async::Task<std::optional<std::string>>(const ChatSession&)> askTitle;
    std::function<void(const std::string& sessionId)> onDeleted;
  };

  ChatSessionListModel(Dependencies dependencies, std::string custID);
  ~ChatSessionListModel();

  const std::optional<std::vector<ChatSession>>& sessions() const { return sessions_; }
  const std::optional<std::string>& error() const { return error_; }
  const std::string& search() const { return search_; }
  std::string query() const;

  void load();
  // Typing: reloads 400 ms after the last change.
  void searchChanged(std::string text);
  // The search key: at once, and nothing later.
  void submitSearch();
  void clearSearch();
  // The screen raised its tick: load again.
  void refresh(int tick);

  void remove(const ChatSession& session);
  void togglePin(const ChatSession& session);
  void rename(const ChatSession& session);

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const std::string&)>& signal_snack() { return snack_; }

 private:
  async::Task<void> loadNow();
  async::Task<void> debounce();
  async::Task<void> removeNow(ChatSession session);
  async::Task<void> update(ChatSession session, std::optional<std::string> title,
                           std::optional<bool> pinned);
  async::Task<void> renameNow(ChatSession session);
  void cancelDebounce();

  Dependencies deps_;
  std::string custID_;
  std::optional<std::vector<ChatSession>> sessions_;
  std::optional<std::string> error_;
  std::string search_;
  unsigned loadSeq_ = 0;
  std::optional<int> tick_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> snack_;
  async::TaskScope debounce_{"ChatSessionList search"};
  async::TaskScope scope_{"ChatSessionList"};
};

}  // namespace ov
