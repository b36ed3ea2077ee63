/*
 * Loads the forum profile behind a post or comment and opens single posts from it. The public
 * calls spawn coroutines on the model's task scope; these update state_ and emit changed_ so
 * listeners can redraw. The outcome of opening a post goes out separately, through openPost_ or
 * notice_.
 */
#include "app/forums/profile/forum_profile_model.h"

#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/when_all.h"

namespace ov {

ForumProfileModel::ForumProfileModel(bool isPost, std::string targetId, std::string fallbackName,
                                     Dependencies dependencies)
    : isPost_(isPost),
      targetId_(std::move(targetId)),
      fallbackName_(std::move(fallbackName)),
      deps_(std::move(dependencies)) {}

// The fallback name also returns after a reload that finds no profile.
std::string ForumProfileModel::title() const {
  return state_.profile ? state_.profile->displayName : fallbackName_;
}

void ForumProfileModel::load() {
  scope_.spawn(loadTask());
}

void ForumProfileModel::openPost(const std::string& postId) {
  // One opening at a time: further requests, even for another post, are dropped until openPostTask
  // clears the id.
  if (state_.openingPostId)
    return;
  state_.openingPostId = postId;
  changed_.emit();
  scope_.spawn(openPostTask(postId));
}

async::Task<void> ForumProfileModel::loadTask() {
  state_.isLoading = true;
  state_.error.reset();
  changed_.emit();
  std::optional<ForumProfile> profile;
  std::vector<ForumCategory> categories;
  std::vector<async::Task<void>> reads;
  // The reads take self and their target as parameters, not captures: the lambda object dies with
  // this statement, while parameters live in the coroutine's frame. The targets are locals of
  // loadTask, which stays suspended until both reads finish.
  reads.push_back(
      [](ForumProfileModel& self, std::optional<ForumProfile>& into) -> async::Task<void> {
        auto reading = self.deps_.fetchProfile(
            self.isPost_ ? ForumTargetType::post : ForumTargetType::comment, self.targetId_);
        into = co_await reading;
      }(*this, profile));
  reads.push_back(
      [](ForumProfileModel& self, std::vector<ForumCategory>& into) -> async::Task<void> {
        auto reading = self.deps_.fetchCategories();
        into = co_await reading;
      }(*this, categories));
  auto both = async::whenAll(std::move(reads));
  co_await both;
  // Until here the previous profile stays in state_, so a reload keeps showing it.
  state_.profile = std::move(profile);
  state_.error.reset();
  if (!state_.profile)
    state_.error = deps_.lastError().value_or("Could not load this profile");
  state_.categoryNames.clear();
  for (const ForumCategory& category : categories)
    state_.categoryNames[category.id()] = category.name();
  state_.isLoading = false;
  changed_.emit();
}

async::Task<void> ForumProfileModel::openPostTask(std::string postId) {
  std::optional<ForumPost> post;
  try {
    auto reading = deps_.getPost(postId);
    post = co_await reading;
  } catch (const std::exception&) {
    // Lets a cancellation pass through instead of being reported as a missing post.
    async::rethrowIfCancelled();
    post.reset();
  }
  // Cleared before the result is announced, so a listener may open another post at once.
  state_.openingPostId.reset();
  changed_.emit();
  if (!post)
    notice_.emit("That post is no longer available");
  else
    openPost_.emit(*post);
}

}  // namespace ov
