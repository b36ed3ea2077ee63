#pragma once

#include <sigc++/signal.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/group_chat/groups/chat_groups_backend.h"
#include "app/group_chat/services/encryption_service.h"
#include "app/models/account_details.h"
#include "app/models/chat_group.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"

namespace ov {

struct GroupStats {
  int messageCount = 0;
  int memberCount = 0;
  int onlineCount = 0;
  bool operator==(const GroupStats&) const = default;
};

struct ChatGroupsState {
  std::vector<ChatGroup> groups;  // "All Chat Groups", newest first
  bool isLoading = true;
  bool isLoadingMore = false;
  std::optional<std::string> currentUserId;   // the chat user id (e-mail)
  std::optional<std::string> currentUserSub;  // the user-pool user id
  std::optional<std::string> publicNextToken;
  std::optional<std::string> privateNextToken;
  std::vector<ChatGroup> myPanelGroups;
  std::vector<ChatGroup> eligiblePanelGroups;
  std::vector<AccountDetails> accountDetails;
  bool isLoadingPanelGroups = false;
  std::map<std::string, GroupStats> groupStats;
  std::map<std::string, bool> groupMuted;

  bool isMuted(const std::string& groupId) const;
  // Whether the share button (and its invite code dialog) belongs to the group.
  bool canShareInviteCode(const ChatGroup& group) const;
};

// A transient message of the chat groups screen (4 seconds).
struct ChatGroupsNotice {
  enum class Tone { plain, accent, error };
  std::string text;
  Tone tone = Tone::plain;
  bool operator==(const ChatGroupsNotice&) const = default;
};

// The chat groups screen's logic: the group lists with paging and live new groups, panel
// communities by the user's genomes, statistics and mute marks, opening a group (joining first),
// and private groups with invite codes.
class ChatGroupsModel {
 public:
  struct Dependencies {
    ChatGroupsBackend* backend = nullptr;
    EncryptionService* encryption = nullptr;
    async::TimerSource* timers = nullptr;
    // The signed-in user's "email" attribute (none without one); throws when it cannot be read.
    std::function<async::Task<std::optional<std::string>>()> userEmail;
    std::function<async::Task<std::string>()> userSub;
    // Makes sure the user has a chat profile with an e-mail prefix; may be empty.
    std::function<async::Task<void>(std::string userId)> ensureMinimalProfile;
    std::function<async::Task<bool>(std::string groupId)> isGroupMuted;
    // Calls back with every group created from now on, until cancelled; may be empty.
    std::function<async::Task<void>(std::function<void(ChatGroup)> onGroup)> followNewGroups;
  };

  static constexpr int kStatisticsAtOnce = 4;
  static constexpr int kKeyAttempts = 3;

  explicit ChatGroupsModel(Dependencies dependencies);
  ChatGroupsModel(const ChatGroupsModel&) = delete;
  ChatGroupsModel& operator=(const ChatGroupsModel&) = delete;

  const ChatGroupsState& state() const { return state_; }
  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const ChatGroupsNotice&)>& signalNotice() { return notice_; }
  // The room of the group is to be opened.
  sigc::signal<void(const ChatGroup&)>& signalOpenRoom() { return openRoom_; }

  // Commands of the screen; each runs in the model's scope.
  void start();
  void refresh();
  void scrolledNearEnd();
  void openGroup(const ChatGroup& group);
  void roomClosed(const ChatGroup& group);
  void joinPanelGroup(const ChatGroup& group);
  void createPrivateGroup(std::string name, std::string description);
  void joinPrivateGroupByCode(std::string typed);

  // The steps behind them, awaited by tests.
  async::Task<void> initializeUserAndFetchGroups();
  async::Task<void> fetchGroups(bool firstPage);
  async::Task<void> fetchUserAccountDetails();
  async::Task<void> fetchPanelGroups();
  async::Task<void> fetchAllGroupStats();
  async::Task<void> fetchGroupStats(ChatGroup group);
  async::Task<void> loadMutedStatus();
  async::Task<void> joinIfNeededAndNavigate(ChatGroup group);
  async::Task<void> refreshAfterRoom(ChatGroup group);
  async::Task<void> joinPanelGroupTask(ChatGroup group);
  async::Task<std::string> getUniqueInviteCode();
  async::Task<void> createPrivateGroupTask(std::string name, std::string description);
  async::Task<void> joinPrivateGroupByCodeTask(std::string typed);

  // Draws invite codes; the secure generator unless a test replaces it.
  std::function<std::string()> drawInviteCode;

 private:
  void changed() { changed_.emit(); }
  void notify(std::string text, ChatGroupsNotice::Tone tone = ChatGroupsNotice::Tone::plain);
  void addGroupsOnTop(std::vector<ChatGroup> batch);
  std::vector<ChatGroup> statisticsGroups() const;
  async::Task<void> statisticsWorker();
  async::Task<void> followNewGroups();

  Dependencies deps_;
  ChatGroupsState state_;
  std::deque<ChatGroup> statsQueue_;
  int statsWorkers_ = 0;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ChatGroupsNotice&)> notice_;
  sigc::signal<void(const ChatGroup&)> openRoom_;
  async::TaskScope scope_{"ChatGroups"};
};

}  // namespace ov
