/*
 * Sends the forum's changes to the server and brings the local caches in line once the answer is
 * in. Edits, deletions, reports, view counts and the policy acceptance go through forumAction,
 * which gets a document per action; creating, updating and reading the membership send documents
 * of their own. Failures come back as none or false with the details in the debug log, and
 * forumAction, createPost and createComment may also leave a message in lastError_. Cached posts,
 * fetch times and categories change only after the server has answered.
 */
#include <stdexcept>
#include <utility>

#include "app/forums/services/forum_action.h"
#include "app/forums/services/forum_answers.h"
#include "app/forums/services/forum_documents.h"
#include "app/forums/services/forum_service.h"
#include "app/forums/services/localize_forum_times.h"
#include "cloud/api/graphql_error_text.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/crypto/bytes.h"
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/log/log.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {

using json::Json;

namespace {

std::string trimmed(std::string_view text) {
  return std::string(text::trim(text));
}

// Trimmed, with every run of white space inside made one blank.
std::string collapsedName(std::string_view name) {
  static const text::Regex whiteSpace(R"(\s+)");
  return whiteSpace.replaceAll(text::trim(name), " ");
}

// Needs at least one error in the response, since it reads the front of the list; callers ask
// hasErrors first. Server times inside the message become local ones.
std::string firstMessage(const cloud::GraphQLResponse& response) {
  return localizeForumTimes(response.errors.front().message);
}

}  // namespace

// The action's name also serves as the name of the answer's field. None means either a failure or
// a null result; lastError_ is set for the first and stays empty for the second.
async::Task<std::optional<Json>> ForumService::forumAction(std::string action, Json variables) {
  lastError_.reset();
  std::string failure;
  try {
    // The document must be built before the next line moves the variables away.
    std::string document = forumActionDocument(action, variables);
    auto sending = send("ForumAction", std::move(document), std::move(variables));
    cloud::GraphQLResponse response = co_await sending;
    std::optional<Json> data = answeredData(response);
    if (data) {
      const Json& result = fieldOf(*data, action);
      if (result.is_null())
        co_return std::nullopt;
      co_return result;
    }
    // An answer with neither data nor errors still needs a message for the user, hence the fixed
    // text. The full error list goes to the log alone.
    lastError_ = response.hasErrors() ? firstMessage(response) : "Request failed";
    failure = cloud::errorListText(response.errors);
  } catch (const std::exception& e) {
    // Comes first in the handler, so that a cancelled call goes on as a cancellation and does not
    // leave "Request failed" behind.
    async::rethrowIfCancelled();
    lastError_ = "Request failed";
    failure = e.what();
  }
  log::debugOnly("Error in " + action + ": " + failure);
  co_return std::nullopt;
}

// Makes the post from the server's answer plus the values a new post starts with, and caches it.
// lastError_ is filled only from errors the server reports; an exception gives none with
// lastError_ empty.
async::Task<std::optional<ForumPost>> ForumService::createPost(
    std::string categoryId, std::string title, std::string content, bool isPinned,
    std::optional<std::vector<std::string>> tags) {
  lastError_.reset();
  try {
    Json variables = {{"categoryId", categoryId}, {"title", title}, {"content", content}};
    // A pin needs both the caller's wish and the administrator check. Without the wish the check
    // is not run at all, and a failed check ends the whole call through the handler below.
    bool pinned = false;
    if (isPinned) {
      auto checking = deps_.isAdmin();
      pinned = co_await checking;
    }
    if (pinned)
      variables["isPinned"] = true;
    // An empty tag list is treated like an absent one and is not sent.
    const bool sendsTags = tags && !tags->empty();
    if (sendsTags)
      variables["tags"] = *tags;
    auto sending =
        send("SubmitForumPost", std::string(forum_documents::kSubmitPost), std::move(variables));
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      log::debugOnly("Error creating post: " + cloud::errorListText(response.errors));
      lastError_ = firstMessage(response);
      co_return std::nullopt;
    }
    std::optional<Json> data = answeredData(response);
    const Json answered = data ? fieldOf(*data, "submitForumPost") : Json();
    // The throw lands in the handler below, so an answer without a post is logged and returned as
    // none.
    if (!answered.is_object())
      throw std::runtime_error("The answer holds no post");
    // A fresh post has no votes, comments or views, so these fields are set here and not awaited
    // from the server. The pin is the one that was sent, after the administrator check.
    Json full = answered;
    full["upvotes"] = 0;
    full["downvotes"] = 0;
    full["score"] = 0;
    full["commentCount"] = 0;
    full["viewCount"] = 0;
    full["isPinned"] = pinned;
    full["isLocked"] = false;
    if (sendsTags)
      full["tags"] = *tags;
    // With no comment yet, the post's own creation time stands as its last activity.
    full["lastCommentAt"] = fieldOf(answered, "createdAt");
    ForumPost created = post(full);
    // Records locally that the name is now locked, which hasAcceptedPolicy would otherwise learn
    // only from its next read of the member.
    nameLocked_ = true;
    keepPost(created.id(), created);
    // The cached categories are dropped when a post is added, as deletePost does when one goes.
    categories_.reset();
    co_return created;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error creating post: ") + e.what());
  }
  co_return std::nullopt;
}

// Works like createPost, but the comment itself is not cached here; the caller gets it and has to
// show it.
async::Task<std::optional<ForumComment>> ForumService::createComment(
    std::string postId, std::string content, int depth,
    std::optional<std::string> parentCommentId) {
  lastError_.reset();
  try {
    Json variables = {{"postId", postId}, {"content", content}, {"depth", depth}};
    // A comment without a parent is sent and completed without the field, not with a null one.
    if (parentCommentId)
      variables["parentCommentId"] = *parentCommentId;
    auto sending = send("SubmitForumComment", std::string(forum_documents::kSubmitComment),
                        std::move(variables));
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      log::debugOnly("Error creating comment: " + cloud::errorListText(response.errors));
      lastError_ = firstMessage(response);
      co_return std::nullopt;
    }
    std::optional<Json> data = answeredData(response);
    const Json answered = data ? fieldOf(*data, "submitForumComment") : Json();
    if (!answered.is_object())
      throw std::runtime_error("The answer holds no comment");
    Json full = answered;
    full["upvotes"] = 0;
    full["downvotes"] = 0;
    full["score"] = 0;
    full["replyCount"] = 0;
    full["isDeleted"] = false;
    if (parentCommentId)
      full["parentCommentId"] = *parentCommentId;
    ForumComment created = comment(full);
    nameLocked_ = true;
    // Only the fetch time is forgotten; the post stays in postById_ and can still be found there.
    postFetchedAt_.erase(postId);
    co_return created;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error creating comment: ") + e.what());
  }
  co_return std::nullopt;
}

// Sends only the flags that were given, so an absent one is not mentioned to the server. Every
// failure but a cancellation ends at the log line below; lastError_ is not touched.
async::Task<std::optional<ForumPost>> ForumService::updatePost(std::string postId,
                                                               std::optional<bool> isPinned,
                                                               std::optional<bool> isLocked) {
  std::string failure;
  try {
    Json input = {{"id", postId}};
    if (isPinned)
      input["isPinned"] = *isPinned;
    if (isLocked)
      input["isLocked"] = *isLocked;
    auto sending = send("UpdateForumPost", forum_documents::updatePost(), {{"input", input}});
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      failure = cloud::errorListText(response.errors);
    } else {
      std::optional<Json> data = answeredData(response);
      const Json answered = data ? fieldOf(*data, "updateForumPost") : Json();
      if (!answered.is_object())
        throw std::runtime_error("The answer holds no post");
      ForumPost updated = post(answered);
      keepPost(updated.id(), updated);
      co_return updated;
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error updating post: " + failure);
  co_return std::nullopt;
}

// Absent tags go out as an explicit null and an empty list as an empty list, whereas createPost
// leaves both out.
async::Task<bool> ForumService::editPost(std::string postId, std::string title, std::string content,
                                         std::optional<std::vector<std::string>> tags) {
  Json variables = {{"targetType", "POST"},
                    {"targetId", postId},
                    {"title", title},
                    {"content", content},
                    {"tags", tags ? Json(*tags) : Json()}};
  auto acting = forumAction("editForumContent", std::move(variables));
  // Tests whether there is an answer, not what it says: a JSON false from the server would still
  // count as done.
  if (!co_await acting)
    co_return false;
  postFetchedAt_.erase(postId);
  co_return true;
}

// No cached post is touched, since the comment's post is not known here.
async::Task<bool> ForumService::editComment(std::string commentId, std::string content) {
  auto acting =
      forumAction("editForumContent",
                  {{"targetType", "COMMENT"}, {"targetId", commentId}, {"content", content}});
  co_return (co_await acting).has_value();
}

async::Task<bool> ForumService::deletePost(std::string postId) {
  auto acting = forumAction("deleteForumContent", {{"targetType", "POST"}, {"targetId", postId}});
  if (!co_await acting)
    co_return false;
  // Runs only after the server agreed, so a failed deletion leaves the post in the cache.
  postById_.erase(postId);
  postFetchedAt_.erase(postId);
  categories_.reset();
  co_return true;
}

async::Task<bool> ForumService::deleteComment(std::string commentId) {
  auto acting =
      forumAction("deleteForumContent", {{"targetType", "COMMENT"}, {"targetId", commentId}});
  co_return (co_await acting).has_value();
}

// Three outcomes: none when the report failed, true when the server says the user had reported
// this already, false for a new report.
async::Task<std::optional<bool>> ForumService::reportContent(ForumTargetType targetType,
                                                             std::string targetId,
                                                             std::string category,
                                                             std::string note) {
  Json variables = {{"targetType", std::string(forumTargetTypeName(targetType))},
                    {"targetId", targetId},
                    {"category", category}};
  // A note of nothing but blanks becomes empty here and is left out of the request.
  std::string reason = trimmed(note);
  if (!reason.empty())
    variables["reason"] = reason;
  auto acting = forumAction("reportForumContent", std::move(variables));
  std::optional<Json> result = co_await acting;
  if (!result)
    co_return std::nullopt;
  co_return fieldOf(*result, "alreadyReported") == true;
}

async::Task<void> ForumService::incrementViewCount(std::string postId) {
  auto acting = forumAction("recordForumView", {{"postId", postId}});
  if (!co_await acting)
    co_return;
  // Looked up only after the await, because the map may change while the request runs and an
  // earlier iterator could be invalid by now.
  auto cached = postById_.find(postId);
  if (cached == postById_.end())
    co_return;
  try {
    // The count is raised on a JSON copy, and the cached post is replaced only once the copy has
    // been read back. A count of 41 becomes 42; a missing one counts as 0 and becomes 1.
    Json raised = cached->second.toJson();
    raised["viewCount"] = cached->second.viewCount().value_or(0) + 1;
    cached->second = ForumPost::fromJson(raised);
  } catch (const std::exception& e) {
    log::debugOnly(std::string("Error counting a view: ") + e.what());
  }
}

// Returns the membership to unknown, which for policyAccepted_ differs from a known false. Cached
// posts and categories stay.
void ForumService::clearMembership() {
  displayName_.reset();
  policyAccepted_.reset();
  isMember_ = false;
  nameLocked_ = false;
  membershipUserId_.reset();
}

// Answers true or false when the server could be read, and none when it could not. Only a yes is
// served from memory; after a no, the next call asks again.
async::Task<std::optional<bool>> ForumService::hasAcceptedPolicy() {
  std::string failure;
  try {
    auto asking = signedInUser();
    std::optional<ForumSignedInUser> user = co_await asking;
    // The remembered yes holds only for the user it was given for, so another account on the same
    // device is read afresh.
    if (policyAccepted_ == true && membershipUserId_ == user->userId)
      co_return true;
    // Cleared before the request, so that a failed read leaves no name or acceptance from an
    // earlier user.
    clearMembership();
    membershipUserId_ = user->userId;
    auto sending =
        send("GetForumMember", std::string(forum_documents::kGetMember), {{"id", user->userId}});
    cloud::GraphQLResponse response = co_await sending;
    std::optional<Json> data = answeredData(response);
    if (data) {
      const Json& member = fieldOf(*data, "getForumMember");
      isMember_ = member.is_object();
      const Json& name = fieldOf(member, "displayName");
      if (name.is_string())
        displayName_ = name.get<std::string>();
      nameLocked_ = fieldOf(member, "nameLocked") == true;
      // Being a member is not enough: the accepted version must equal the current one and a name
      // must be set. A member who accepted another version gets false, while the name read above
      // is kept.
      const bool accepted =
          isMember_ && fieldOf(member, "policyVersion") == kPolicyVersion && displayName_;
      policyAccepted_ = accepted;
      co_return accepted;
    }
    failure = response.hasErrors() ? cloud::errorListText(response.errors) : "no data";
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error reading forum membership: " + failure);
  co_return std::nullopt;
}

// With nameOnly the request carries no proof of the terms; otherwise it adds the hash of the terms
// text, the app version and the platform.
async::Task<bool> ForumService::acceptPolicy(bool ageConfirmed, std::string displayName,
                                             bool nameOnly) {
  Json variables = {{"displayName", trimmed(displayName)},
                    {"policyVersion", kPolicyVersion},
                    {"ageConfirmed", ageConfirmed}};
  if (nameOnly) {
    variables["nameOnly"] = true;
  } else {
    // The hash covers the exact bytes of the terms text, so a change of a single character gives
    // another value.
    variables["termsHash"] = crypto::hexEncode(crypto::sha256(crypto::asBytes(deps_.termsText)));
    variables["appVersion"] = deps_.appVersion.empty() ? "unknown" : deps_.appVersion;
    variables["platform"] = kPlatform;
  }
  auto acting = forumAction("acceptForumPolicy", std::move(variables));
  if (!co_await acting)
    co_return false;
  // Set without reading the member again. The user's id is not noted here, so hasAcceptedPolicy
  // answers from memory only if it has already stored that id itself.
  displayName_ = collapsedName(displayName);
  policyAccepted_ = true;
  isMember_ = true;
  co_return true;
}

}  // namespace ov
