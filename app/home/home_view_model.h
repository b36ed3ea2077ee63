#pragma once

#include <sigc++/signal.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/home/home_genome_rows.h"
#include "app/home/home_link_poll.h"
#include "app/services/forum_switch.h"
#include "app/services/pending_account_sync.h"
#include "app/widgets/sync_notice_text.h"
#include "platform/async/clock.h"
#include "platform/async/periodic_timer.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

class ActivityTracker;
namespace assets {
class AssetBundle;
}
namespace settings {
class InstallationSettings;
}

// One read of the login's Account record.
struct AccountRead {
  struct Error {
    std::string message;
    std::string errorType;
  };
  int httpStatus = 200;
  std::vector<Error> errors;
  bool found = false;
  std::optional<std::string> accountData;
};

// What the home screen needs from the cloud and from the other areas; each is injected so that
// the screen's logic runs against fakes in tests.
struct HomeDependencies {
  // The signed-in user's "email" attribute, none when it has none; throws when it cannot be read.
  std::function<async::Task<std::optional<std::string>>()> readEmail;
  // Throws on a transport failure.
  std::function<async::Task<AccountRead>(std::string email)> readAccount;
  std::function<async::Task<bool>()> isCurrentUserAdmin;
  std::function<bool(const std::string& email)> watchEnabledFor;
  std::function<async::Task<void>()> loadReportChatStatus;  // may be empty
  // The session was refused: the user must sign in again.
  std::function<void()> signInAgain;
  // The number of entries of the supplement reference; throws when it cannot be read.
  std::function<std::size_t()> countAlmanix;
  // Whether the user has accepted the chat's policy; may be empty (not accepted).
  std::function<bool()> chatPolicyAccepted;
  std::function<void()> startActivityRecord;  // may be empty
  // Tells the notification preferences who is signed in; may be empty.
  std::function<void(const std::string& email)> registerUser;
  // The tracker behind startActivityRecord; the screen hands it its window's foreground returns.
  ActivityTracker* activity = nullptr;
  PendingAccountSync* pendingSync = nullptr;
  ForumAccess* forumAccess = nullptr;
  async::Clock* clock = nullptr;
  // Its tester lists open the trial tiles; none opens none.
  const settings::InstallationSettings* settings = nullptr;
  // The shipped pictures; none leaves the product picture's place empty.
  const assets::AssetBundle* assets = nullptr;
};

struct HomeState {
  bool loading = true;
  bool isAdmin = false;
  bool watchEnabled = false;
  std::vector<GenomeRow> genomes;
  std::optional<AccountSyncReason> syncReason;
  std::optional<PendingUpload> pendingUpload;
  bool rechecking = false;
  std::optional<std::string> email;
  bool notLinkedYet = false;
  std::optional<std::size_t> almanixCount;
};

// Where a tap on the group-chat tile leads.
enum class ChatRoute { closed, chat, policy };

// The logic of the home screen: its start-up loader, the sync state with its link poll and the
// gates of the chat and forum tiles.
class HomeViewModel {
 public:
  explicit HomeViewModel(HomeDependencies dependencies);
  ~HomeViewModel();
  HomeViewModel(const HomeViewModel&) = delete;
  HomeViewModel& operator=(const HomeViewModel&) = delete;

  // Starts the loader, the listener on pending uploads, the activity record and the count.
  void start();
  const HomeState& state() const { return state_; }
  sigc::signal<void()>& signalChanged() { return changed_; }

  // The notice's check-again action, the link poll and every pending-upload mark.
  void recheckSync();
  async::Task<void> recheck();

  // Whether the forums tile is shown.
  bool forumsTileShown() const;
  bool chatTileShown() const;

  async::Task<ChatRoute> openChat(bool chatPolicyAccepted);
  // True when the forums may be opened.
  async::Task<bool> openForums();

  const HomeLinkPoll& linkPoll() const { return linkPoll_; }

 private:
  async::Task<void> loadHome();
  async::Task<std::optional<std::vector<GenomeRow>>> fetchGenomes(std::string email);
  void updateSyncState(const std::optional<std::vector<GenomeRow>>& rows);
  void updateLinkPoll();
  async::Task<void> runLinkPoll();
  void loadAlmanixCount();
  async::Task<std::optional<std::string>> currentEmail();

  HomeDependencies deps_;
  HomeState state_;
  sigc::signal<void()> changed_;
  HomeLinkPoll linkPoll_;
  std::unique_ptr<async::PeriodicTimer> linkTimer_;
  std::optional<std::size_t> changesListener_;
  async::TaskScope scope_{"HomeScreen"};
};

}  // namespace ov
