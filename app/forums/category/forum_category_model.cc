#include "app/forums/category/forum_category_model.h"

#include <algorithm>

#include "platform/async/rethrow_if_cancelled.h"

namespace ov {

ForumCategoryModel::ForumCategoryModel(ForumCategory category, Dependencies dependencies)
    : category_(std::move(category)), deps_(std::move(dependencies)) {}

void ForumCategoryModel::reload() {
  scope_.spawn(fetchPosts());
}

void ForumCategoryModel::scrolledNearEnd() {
  if (state_.isLoadingMore || !state_.nextToken)
    return;
  scope_.spawn(fetchMorePosts());
}

void ForumCategoryModel::chooseSort(const std::string& sortBy) {
  if (sortBy == state_.sortBy)
    return;
  state_.sortBy = sortBy;
  reload();
}

void ForumCategoryModel::toggleTag(const std::string& tag) {
  state_.selectedTags.toggle(tag);
  reload();
}

void ForumCategoryModel::clearTags() {
  state_.selectedTags.clear();
  reload();
}

void ForumCategoryModel::returnedFromPost(const std::optional<std::string>& filterTag) {
  if (filterTag)
    state_.selectedTags.add(*filterTag);
  reload();
}

void ForumCategoryModel::vote(const std::string& postId, ForumVoteVoteType voteType) {
  scope_.spawn(handleVote(postId, voteType));
}

std::optional<std::set<std::string>> ForumCategoryModel::tagSet() const {
  if (state_.selectedTags.empty())
    return std::nullopt;
  const auto& tags = state_.selectedTags.tags();
  return std::set<std::string>(tags.begin(), tags.end());
}

async::Task<void> ForumCategoryModel::fetchPosts() {
  state_.isLoading = true;
  state_.posts.clear();
  state_.nextToken.reset();
  changed();
  const bool unfiltered = state_.selectedTags.empty();
  try {
    auto reading = deps_.fetchPostsWithTags(category_.id(), tagSet(), state_.sortBy, std::nullopt);
    PostsResult page = co_await reading;
    if (unfiltered)
      state_.tags = countTags(page.items);
    state_.posts = std::move(page.items);
    state_.nextToken = std::move(page.nextToken);
    state_.isLoading = false;
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    state_.isLoading = false;
    changed();
    notice_.emit(std::string("Failed to load posts: Exception: ") + e.what());
  }
}

async::Task<void> ForumCategoryModel::fetchMorePosts() {
  state_.isLoadingMore = true;
  changed();
  try {
    auto reading =
        deps_.fetchPostsWithTags(category_.id(), tagSet(), state_.sortBy, state_.nextToken);
    PostsResult page = co_await reading;
    for (ForumPost& post : page.items)
      state_.posts.push_back(std::move(post));
    state_.nextToken = std::move(page.nextToken);
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // A further page that fails ends silently.
  }
  state_.isLoadingMore = false;
  changed();
}

async::Task<void> ForumCategoryModel::handleVote(std::string postId, ForumVoteVoteType voteType) {
  auto it = std::find_if(state_.posts.begin(), state_.posts.end(),
                         [&](const ForumPost& p) { return p.id() == postId; });
  if (it == state_.posts.end())
    co_return;
  auto voting = deps_.toggleVote(ForumVoteTargetType::POST, postId, voteType,
                                 it->upvotes().value_or(0), it->downvotes().value_or(0));
  VoteResult result = co_await voting;
  if (!result.success)
    co_return;
  // The list may have been reloaded meanwhile: find the row again.
  it = std::find_if(state_.posts.begin(), state_.posts.end(),
                    [&](const ForumPost& p) { return p.id() == postId; });
  if (it == state_.posts.end())
    co_return;
  *it = it->copyWith(
      {.upvotes = result.upvotes, .downvotes = result.downvotes, .score = result.score});
  changed();
}

}  // namespace ov
