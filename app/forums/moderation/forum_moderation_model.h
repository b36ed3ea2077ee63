#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/moderation/forum_queue_texts.h"
#include "app/models/forum_post.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/json/json_text.h"

namespace ov {

struct ForumQueueState {
  bool loading = true;
  bool isAdmin = false;
  bool busy = false;  // one moderator action runs
  std::vector<json::Json> reports;
  std::vector<json::Json> removed;
  std::vector<json::Json> restrictions;
  ForumMemberNames names;
};

// A transient message of the queue; failures show on red.
struct ForumQueueNotice {
  std::string text;
  bool failure = false;
  bool operator==(const ForumQueueNotice&) const = default;
};

// The moderators' forum queue: open reports, removed content and restrictions with the members'
// forum names, and the moderator actions on them, one at a time.
class ForumModerationModel {
 public:
  struct Dependencies {
    std::function<async::Task<bool>()> isCurrentUserAdmin;
    // The forum moderation service; reads answer empty lists on failure, writes false with the
    // reason in lastError.
    std::function<async::Task<std::vector<json::Json>>()> fetchReports;
    std::function<async::Task<std::vector<json::Json>>()> fetchRemoved;
    std::function<async::Task<std::vector<json::Json>>()> fetchRestrictions;
    std::function<async::Task<ForumMemberNames>(std::vector<json::Json> ids)> memberNames;
    std::function<async::Task<bool>(std::optional<std::string> reason, std::string targetId,
                                    std::string targetType)>
        removeContent;
    std::function<async::Task<bool>(std::string targetId, std::string targetType)> restoreContent;
    // Restricts the report's author under the shown name (a mute for the duration, else a ban)
    // and closes the report with the action taken; false when either fails.
    std::function<async::Task<bool>(json::Json report, std::string shownName,
                                    std::optional<std::chrono::seconds> duration,
                                    std::optional<std::string> note)>
        restrictForReport;
    std::function<async::Task<bool>(std::string memberId)> liftRestriction;
    std::function<async::Task<bool>(std::string reportId, std::optional<std::string> notes,
                                    std::string reviewStatus,
                                    std::optional<std::string> actionTaken)>
        closeReport;
    std::function<async::Task<bool>(std::string currentName, std::string newName)> setMemberName;
    std::function<std::optional<std::string>()> lastError;
    // ForumService.getPost with a fresh read; none when the post is gone.
    std::function<async::Task<std::optional<ForumPost>>(std::string postId)> getPost;
  };

  static constexpr const char* kFailed = "That did not work. Please try again.";
  static constexpr const char* kPostGone = "That post no longer exists";

  explicit ForumModerationModel(Dependencies dependencies);
  ForumModerationModel(const ForumModerationModel&) = delete;
  ForumModerationModel& operator=(const ForumModerationModel&) = delete;

  const ForumQueueState& state() const { return state_; }
  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const ForumQueueNotice&)>& signalNotice() { return notice_; }
  // A post to open in the post screen.
  sigc::signal<void(const ForumPost&)>& signalOpenPost() { return openPost_; }

  // What the report's author is called on its card and in the restriction dialogs.
  std::string authorOf(const json::Json& report) const;

  // Each command runs in the model's scope; the *Task forms are awaited by tests. Notes are the
  // confirmation dialog's text (possibly empty).
  void load();
  async::Task<void> loadTask();
  void dismiss(json::Json report, std::string note);
  async::Task<void> dismissTask(json::Json report, std::string note);
  void remove(json::Json report, std::string note);
  async::Task<void> removeTask(json::Json report, std::string note);
  void restrict(json::Json report, std::optional<std::chrono::seconds> duration, std::string note);
  async::Task<void> restrictTask(json::Json report, std::optional<std::chrono::seconds> duration,
                                 std::string note);
  void restore(json::Json item);
  async::Task<void> restoreTask(json::Json item);
  void lift(json::Json restriction, std::string liftedText);
  async::Task<void> liftTask(json::Json restriction, std::string liftedText);
  // The rename dialog's answer and texts; nothing happens unless confirmed with both names.
  void changeMemberName(bool confirmed, std::string current, std::string wanted);
  async::Task<void> changeMemberNameTask(bool confirmed, std::string current, std::string wanted);
  void openPost(std::string postId);
  async::Task<void> openPostTask(std::string postId);

 private:
  // One moderator action with the busy guard: its result message, and a reload on success. An
  // operation that throws counts as a failure; the buttons come back either way.
  async::Task<void> act(async::Task<bool> operation, std::string successText);

  Dependencies deps_;
  ForumQueueState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ForumQueueNotice&)> notice_;
  sigc::signal<void(const ForumPost&)> openPost_;
  async::TaskScope scope_{"ForumModeration"};
};

}  // namespace ov
