#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/forums/category/tag_filter.h"
#include "app/forums/model/posts_result.h"
#include "app/forums/model/vote_result.h"
#include "app/models/forum_category.h"
#include "app/models/forum_vote_target_type.h"
#include "app/models/forum_vote_vote_type.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct ForumCategoryState {
  std::vector<ForumPost> posts;  // the rows shown, in order
  bool isLoading = true;
  bool isLoadingMore = false;
  std::optional<std::string> nextToken;
  std::string sortBy = "new";  // "new", "top" or "hot"
  TagSelection selectedTags;
  TagStatistics tags;  // of the last unfiltered first page
};

// The posts of one category: sort, tag filter, endless pages and votes on rows.
class ForumCategoryModel {
 public:
  struct Dependencies {
    std::function<async::Task<PostsResult>(
        std::string categoryId, std::optional<std::set<std::string>> tags, std::string sortKey,
        std::optional<std::string> nextToken)>
        fetchPostsWithTags;
    std::function<async::Task<VoteResult>(ForumVoteTargetType targetType, std::string targetId,
                                          ForumVoteVoteType voteType, std::int64_t currentUpvotes,
                                          std::int64_t currentDownvotes)>
        toggleVote;
    // The wall clock that ages are counted on; required.
    async::Clock* clock = nullptr;
  };

  ForumCategoryModel(ForumCategory category, Dependencies dependencies);
  ForumCategoryModel(const ForumCategoryModel&) = delete;
  ForumCategoryModel& operator=(const ForumCategoryModel&) = delete;

  const ForumCategory& category() const { return category_; }
  const ForumCategoryState& state() const { return state_; }
  std::chrono::system_clock::time_point now() const { return deps_.clock->now(); }
  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const std::string&)>& signalNotice() { return notice_; }

  // The first page again (start, pull, return from a post or the editor).
  void reload();
  // The list came within 200 pixels of its end.
  void scrolledNearEnd();
  void chooseSort(const std::string& sortBy);
  void toggleTag(const std::string& tag);
  void clearTags();
  // The post screen closed with this tag to filter by (none: it closed without
  // one).
  void returnedFromPost(const std::optional<std::string>& filterTag);
  void vote(const std::string& postId, ForumVoteVoteType voteType);

  // The steps, awaited by tests.
  async::Task<void> fetchPosts();
  async::Task<void> fetchMorePosts();
  async::Task<void> handleVote(std::string postId, ForumVoteVoteType voteType);

 private:
  std::optional<std::set<std::string>> tagSet() const;
  void changed() { changed_.emit(); }

  ForumCategory category_;
  Dependencies deps_;
  ForumCategoryState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> notice_;
  async::TaskScope scope_{"ForumCategory"};
};

}  // namespace ov
