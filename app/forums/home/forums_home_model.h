#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/forum_screen_hooks.h"
#include "app/models/forum_category.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct ForumsHomeState {
  std::vector<ForumCategory> categories;  // in the service's order
  bool isLoading = true;
  bool policyChecked = false;  // the membership check has finished, with any outcome
  std::optional<std::string> errorText;
  bool showBanner = true;
  // The member's forum name for the title bar's button, once the terms check has passed.
  std::optional<std::string> forumName;
};

// The entry of the forums: the terms check, the category list, the privacy notice and the
// member's forum name.
class ForumsHomeModel {
 public:
  struct Dependencies {
    std::function<async::Task<std::vector<ForumCategory>>(bool forceRefresh)> fetchCategories;
    // True, false, or none when the membership cannot be read.
    std::function<async::Task<std::optional<bool>>()> hasAcceptedPolicy;
    // The membership as the last check left it.
    std::function<std::optional<std::string>()> displayName;
    std::function<bool()> isMember;
    std::function<bool()> nameLocked;
    // "forumPrivacyBannerDismissed"; none when absent or unreadable.
    std::function<async::Task<std::optional<bool>>()> readBannerDismissed;
    std::function<async::Task<void>()> storeBannerDismissed;
    // Where members write to have a locked name changed.
    std::string supportAddress;
    // The wall clock that ages are counted on; required.
    async::Clock* clock = nullptr;
  };

  explicit ForumsHomeModel(Dependencies dependencies);
  ForumsHomeModel(const ForumsHomeModel&) = delete;
  ForumsHomeModel& operator=(const ForumsHomeModel&) = delete;

  const ForumsHomeState& state() const { return state_; }
  std::chrono::system_clock::time_point now() const { return deps_.clock->now(); }
  sigc::signal<void()>& signalChanged() { return changed_; }
  // The terms are not accepted: the screen gives way to the terms screen.
  sigc::signal<void(const ForumTermsArguments&)>& signalTermsRequired() { return terms_; }
  sigc::signal<void(const std::string&)>& signalNotice() { return notice_; }

  void start();
  void retry();
  void refresh();
  // A category screen was closed: its posts may have changed the counts.
  void reloadList();
  void dismissBanner();

  // The name button: a locked name is explained, any other opens the rename.
  bool nameIsLocked() const;
  std::string lockedNameTitle() const;
  std::string lockedNameText() const;
  ForumTermsArguments renameArguments() const;
  // The rename screen answered; true: the new name is shown and announced.
  void renamed(bool changed);

  // The steps, awaited by tests.
  async::Task<void> checkForumPolicyAcceptance();
  async::Task<void> refreshTask();

 private:
  async::Task<void> fetchCategories(std::optional<async::Task<std::vector<ForumCategory>>> read);
  async::Task<void> loadBannerPreference();
  async::Task<void> dismissBannerTask();
  void changed() { changed_.emit(); }

  Dependencies deps_;
  ForumsHomeState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ForumTermsArguments&)> terms_;
  sigc::signal<void(const std::string&)> notice_;
  async::TaskScope scope_{"ForumsHome"};
};

}  // namespace ov
