#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/model/forum_profile.h"
#include "app/forums/model/forum_target_type.h"
#include "app/models/forum_category.h"
#include "app/models/forum_post.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct ForumProfileState {
  std::optional<ForumProfile> profile;
  std::optional<std::string> error;
  bool isLoading = true;
  std::map<std::string, std::string> categoryNames;  // category id to name
  std::optional<std::string> openingPostId;
};

// The public forum profile of the author of a post or comment, named by that
// content.
class ForumProfileModel {
 public:
  struct Dependencies {
    std::function<async::Task<std::optional<ForumProfile>>(ForumTargetType, std::string id)>
        fetchProfile;
    std::function<async::Task<std::vector<ForumCategory>>()> fetchCategories;
    std::function<async::Task<std::optional<ForumPost>>(std::string postId)> getPost;
    std::function<std::optional<std::string>()> lastError;
    // The wall clock that ages are counted on; required.
    async::Clock* clock = nullptr;
  };

  ForumProfileModel(bool isPost, std::string targetId, std::string fallbackName,
                    Dependencies dependencies);
  ForumProfileModel(const ForumProfileModel&) = delete;
  ForumProfileModel& operator=(const ForumProfileModel&) = delete;

  const ForumProfileState& state() const { return state_; }
  std::chrono::system_clock::time_point now() const { return deps_.clock->now(); }
  // The title: the profile's name once read, else the name the opener showed.
  std::string title() const;
  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const std::string&)>& signalNotice() { return notice_; }
  // A recent post was read and is to be shown.
  sigc::signal<void(const ForumPost&)>& signalOpenPost() { return openPost_; }

  void load();
  void openPost(const std::string& postId);

  async::Task<void> loadTask();
  async::Task<void> openPostTask(std::string postId);

 private:
  bool isPost_;
  std::string targetId_;
  std::string fallbackName_;
  Dependencies deps_;
  ForumProfileState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> notice_;
  sigc::signal<void(const ForumPost&)> openPost_;
  async::TaskScope scope_{"ForumProfile"};
};

}  // namespace ov
