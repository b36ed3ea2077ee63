#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/forums/model/comments_result.h"
#include "app/forums/model/forum_profile.h"
#include "app/forums/model/forum_target_type.h"
#include "app/forums/model/posts_result.h"
#include "app/models/forum_category.h"
#include "app/models/forum_comment.h"
#include "app/models/forum_post.h"
#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "cloud/auth/auth_types.h"
#include "platform/async/clock.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov {

// The signed-in user as the forums name it.
struct ForumSignedInUser {
  std::string userId;    // the user pool's subject: keys forum member records
  std::string username;  // the sign-in user name
};

// The forums' one data-access object: categories, posts, comments, profiles, the user's forum
// membership and every change. Categories and single posts are kept 300 seconds and concurrent
// reads of one of them share one request. It also keeps what the records do not carry: author
// names and the hidden and edited marks. Reads never fail to their caller; changes answer null or
// false and leave the server's reason in lastError(). The back end decides what a caller may do.
// The composition root owns the one instance.
class ForumService {
 public:
  struct Dependencies {
    // GraphQL with the API's default authorisation (the user pool).
    std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)> send;
    // The signed-in user; none, or a failure, when nobody is signed in.
    std::function<async::Task<std::optional<ForumSignedInUser>>()> currentUser;
    std::function<async::Task<cloud::UserAttributes>()> userAttributes;
    // Whether the signed-in user moderates the forums; only then may a new post ask to be pinned.
    std::function<async::Task<bool>()> isAdmin;
    // The terms exactly as the terms screen shows them (forumTermsText).
    std::string termsText;
    std::string appVersion;         // "unknown" when empty
    async::Clock* clock = nullptr;  // required
  };

  static constexpr std::chrono::seconds kFreshFor{300};
  static constexpr const char* kPolicyVersion = "2026-11";
  static constexpr const char* kPlatform = "linux";
  static constexpr int kTaggedPageSize = 20;
  static constexpr int kTagBatchSize = 60;
  static constexpr int kCommentLimit = 100;

  explicit ForumService(Dependencies dependencies);
  ~ForumService();
  ForumService(const ForumService&) = delete;
  ForumService& operator=(const ForumService&) = delete;

  // --- Reads ---

  // Sorted by sortOrder; a failed read answers the last list whatever its age, else none.
  async::Task<std::vector<ForumCategory>> fetchCategories(bool forceRefresh = false);
  // One page, pinned posts first; sort "top" (score), "hot" (last comment), else newest first.
  async::Task<PostsResult> fetchPosts(std::string categoryId, int limit,
                                      std::optional<std::string> nextToken, std::string sortKey);
  // Posts carrying at least one of `tags` (case ignored); no tags: 20 posts a page.
  async::Task<PostsResult> fetchPostsWithTags(std::string categoryId,
                                              std::optional<std::set<std::string>> tags,
                                              std::string sortKey,
                                              std::optional<std::string> nextToken = {});
  // None when the back end no longer has the post; a failed read answers the kept copy.
  async::Task<std::optional<ForumPost>> getPost(std::string postId, bool forceRefresh = false);
  // At most 100; sort "new", else best first.
  async::Task<CommentsResult> fetchComments(std::string postId, std::string sortKey);
  // The profile of the author of a post or comment; none with lastError() saying why.
  async::Task<std::optional<ForumProfile>> fetchProfile(ForumTargetType targetType,
                                                        std::string targetId);

  // The forum user id: the lower-cased part of the e-mail address before "@"; none on failure.
  async::Task<std::optional<std::string>> getCurrentUserId();
  // Every form under which the back end may name the signed-in user as an author.
  async::Task<std::set<std::string>> myAuthorIds();
  // The author's name as remembered for the content, else the author id's part before "@".
  std::string authorNameOf(const std::string& contentId, const std::string& authorId) const;
  bool isHidden(const std::string& contentId) const;
  bool isEdited(const std::string& contentId) const;

  // --- Changes (none or false on failure, see lastError()) ---

  // `isPinned` is asked for only when the user moderates the forums; the back end decides.
  async::Task<std::optional<ForumPost>> createPost(std::string categoryId, std::string title,
                                                   std::string content, bool isPinned,
                                                   std::optional<std::vector<std::string>> tags);
  async::Task<std::optional<ForumComment>> createComment(
      std::string postId, std::string content, int depth,
      std::optional<std::string> parentCommentId);
  // Moderators' pin and lock; lastError() is left alone.
  async::Task<std::optional<ForumPost>> updatePost(std::string postId,
                                                   std::optional<bool> isPinned = {},
                                                   std::optional<bool> isLocked = {});
  async::Task<bool> editPost(std::string postId, std::string title, std::string content,
                             std::optional<std::vector<std::string>> tags);
  async::Task<bool> editComment(std::string commentId, std::string content);
  async::Task<bool> deletePost(std::string postId);
  async::Task<bool> deleteComment(std::string commentId);
  // True when the user had reported it already, false for a new report, none on failure.
  async::Task<std::optional<bool>> reportContent(ForumTargetType targetType, std::string targetId,
                                                 std::string category, std::string note);
  async::Task<void> incrementViewCount(std::string postId);

  // --- Membership ---

  // Whether the user accepted the current terms and has a forum name; none when unreadable. Only
  // a positive answer is reused for the same user without a request.
  async::Task<std::optional<bool>> hasAcceptedPolicy();
  void clearMembership();
  // Accepts the terms with the forum name (or, `nameOnly`, changes only the name).
  async::Task<bool> acceptPolicy(bool ageConfirmed, std::string displayName, bool nameOnly);

  const std::optional<std::string>& displayName() const { return displayName_; }
  const std::optional<bool>& policyAccepted() const { return policyAccepted_; }
  bool isMember() const { return isMember_; }
  bool nameLocked() const { return nameLocked_; }
  // The server's reason for the last failed change (times in local time), or the profile read's.
  const std::optional<std::string>& lastError() const { return lastError_; }

 private:
  struct PostRead;

  async::Task<cloud::GraphQLResponse> send(std::string operationName, std::string document,
                                           json::Json variables);
  async::Task<std::vector<ForumCategory>> readCategories();
  async::Task<std::optional<ForumPost>> readPost(std::string postId);
  async::Task<std::optional<json::Json>> forumAction(std::string action, json::Json variables);
  async::Task<std::optional<ForumSignedInUser>> signedInUser();

  void remember(const json::Json& object);
  ForumPost post(const json::Json& object);
  ForumComment comment(const json::Json& object);
  void keepPost(const std::string& id, const ForumPost& post);
  std::optional<ForumPost> cachedPost(const std::string& id) const;
  bool fresh(async::Clock::MonotonicTime at) const;

  Dependencies deps_;
  std::optional<std::vector<ForumCategory>> categories_;
  std::optional<async::Clock::MonotonicTime> categoriesFetchedAt_;
  std::map<std::string, ForumPost> postById_;
  std::map<std::string, async::Clock::MonotonicTime> postFetchedAt_;
  std::optional<std::string> currentUserId_;
  std::optional<std::string> currentUserIdFor_;
  std::map<std::string, std::string> authorNames_;
  std::set<std::string> hiddenIds_;
  std::set<std::string> editedIds_;
  std::optional<std::string> displayName_;
  std::optional<bool> policyAccepted_;
  bool isMember_ = false;
  bool nameLocked_ = false;
  std::optional<std::string> membershipUserId_;
  std::optional<std::string> lastError_;
  async::SharedTask<std::vector<ForumCategory>> categoryRead_{[this] { return readCategories(); }};
  std::map<std::string, std::unique_ptr<PostRead>> postReads_;
};

}  // namespace ov
