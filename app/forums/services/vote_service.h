#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/forums/model/vote_result.h"
#include "app/models/forum_vote_target_type.h"
#include "app/models/forum_vote_vote_type.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"

namespace ov {

// The signed-in user's votes on forum posts and comments: the local map the screens colour their
// arrows from, the votes themselves, and the reads that fill the map. Nothing fails to its
// caller. The composition root owns the one instance and empties it when the user signs out.
class VoteService {
 public:
  struct Dependencies {
    // GraphQL with the API's default authorisation (the user pool).
    std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> send;
    // The sign-in user name of the signed-in user; none, or a failure, when nobody is signed in.
    std::function<async::Task<std::optional<std::string>>()> currentUsername;
  };

  static constexpr int kPageSize = 500;
  static constexpr int kMaxPages = 10;
  // Single look-ups running at once; a post's thread may ask for a hundred and one.
  static constexpr std::size_t kMaxLookupsInFlight = 8;

  explicit VoteService(Dependencies dependencies);
  VoteService(const VoteService&) = delete;
  VoteService& operator=(const VoteService&) = delete;

  // The user's vote on the target as the map knows it; none when there is none.
  std::optional<ForumVoteVoteType> getLocalVote(ForumVoteTargetType targetType,
                                                const std::string& targetId) const;
  // Votes `voteType`, or withdraws it when it is the user's vote already; the counts after it.
  async::Task<VoteResult> toggleVote(ForumVoteTargetType targetType, std::string targetId,
                                     ForumVoteVoteType voteType, std::int64_t currentUpvotes,
                                     std::int64_t currentDownvotes);
  // Reads all the user's votes (the newest 5,000) once per user; concurrent calls share one load.
  async::Task<bool> loadMyVotes();
  // The user's votes on the post and the comments, looked up one by one (8 at a time).
  async::Task<std::map<std::string, ForumVoteVoteType>> fetchUserVotes(
      std::vector<std::string> commentIds, std::string postId);

  // Forgets every vote (the user signed out).
  void clear();

 private:
  async::Task<std::optional<std::string>> currentUserId();
  async::Task<bool> loadAll(std::string userId);
  async::Task<std::optional<ForumVoteVoteType>> fetchExistingVote(std::string userId,
                                                                  ForumVoteTargetType targetType,
                                                                  std::string targetId);

  Dependencies deps_;
  std::map<std::string, std::optional<ForumVoteVoteType>> votes_;
  std::optional<std::string> loadedUserId_;
  std::string loadingUserId_;
  unsigned generation_ = 0;
  async::SharedTask<bool> loading_{[this] { return loadAll(loadingUserId_); }};
};

}  // namespace ov
