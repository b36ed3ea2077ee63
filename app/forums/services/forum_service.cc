/*
 * Reads forum categories, posts, comments and profiles over GraphQL and works out the ids under
 * which the signed-in user may appear as an author. A read goes through send(), has its answer
 * checked, turns the JSON objects into model types and falls back to a kept or empty result on
 * failure; cancellation is passed on instead. Post and comment objects first leave their author
 * name and marks in shared maps, which authorNameOf(), isHidden() and isEdited() consult, so those
 * know only content that was read before. List pages also fill the post cache that getPost() tries
 * first.
 */
#include "app/forums/services/forum_service.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/forums/services/forum_answers.h"
#include "app/forums/services/forum_documents.h"
#include "cloud/api/graphql_error_text.h"
#include "cloud/auth/user_attributes.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"

namespace ov {

using json::Json;

// One read of a single post, awaited together by the getPost() calls that ask for the same id
// while it runs.
struct ForumService::PostRead {
  explicit PostRead(async::SharedTask<std::optional<ForumPost>>::Factory factory)
      : task(std::move(factory)) {}
  async::SharedTask<std::optional<ForumPost>> task;
};

namespace {

std::string lowerCased(std::string_view text) {
  return text::lowerCase(text, "");
}

}  // namespace

ForumService::ForumService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

// Defaulted here because destroying the unique_ptr<PostRead> entries needs the complete type,
// which the header only declares.
ForumService::~ForumService() = default;

// Does not catch: a failure thrown while sending reaches the calling read, whose try block turns
// it into that read's fallback.
async::Task<cloud::GraphQLResponse> ForumService::send(std::string operationName,
                                                       std::string document, Json variables) {
  cloud::GraphQLRequest request;
  request.document = std::move(document);
  request.operationName = std::move(operationName);
  request.variables = std::move(variables);
  auto sending = deps_.send(std::move(request));
  co_return co_await sending;
}

// The limit is exclusive: an entry 299 seconds old is fresh, one exactly 300 seconds old is not.
// The monotonic clock keeps changes of the wall clock from stretching or cutting that time.
bool ForumService::fresh(async::Clock::MonotonicTime at) const {
  return deps_.clock->monotonicNow() - at < kFreshFor;
}

// Records what the model types do not carry, keyed by content id; posts and comments share the
// same maps. An object without a text id is skipped.
void ForumService::remember(const Json& object) {
  const Json& id = fieldOf(object, "id");
  if (!id.is_string())
    return;
  const std::string& key = id.get_ref<const std::string&>();
  const Json& name = fieldOf(object, "authorName");
  // A missing or empty name leaves an earlier one in place, so a sparser answer cannot wipe a
  // known name.
  if (name.is_string() && !name.get_ref<const std::string&>().empty())
    authorNames_.insert_or_assign(key, name.get<std::string>());
  // The mark changes only when the object has the field, as not every answer need carry it.
  // Present but null or false clears the mark.
  if (object.contains("isHidden")) {
    if (object["isHidden"] == true)
      hiddenIds_.insert(key);
    else
      hiddenIds_.erase(key);
  }
  // Same rule as for the hidden mark: an absent field changes nothing, null clears, any other
  // value marks the content as edited.
  if (object.contains("editedAt")) {
    if (!object["editedAt"].is_null())
      editedIds_.insert(key);
    else
      editedIds_.erase(key);
  }
}

// Turns an answered object into a post. Building posts through here rather than calling fromJson()
// directly is what keeps the names and marks current.
ForumPost ForumService::post(const Json& object) {
  remember(object);
  return ForumPost::fromJson(object);
}

ForumComment ForumService::comment(const Json& object) {
  remember(object);
  return ForumComment::fromJson(object);
}

// Writes both maps together, since getPost() trusts a copy only when it also finds its time.
void ForumService::keepPost(const std::string& id, const ForumPost& post) {
  postById_.insert_or_assign(id, post);
  postFetchedAt_.insert_or_assign(id, deps_.clock->monotonicNow());
}

// Ignores age on purpose of its use: it serves as the fallback after a failed read, where an old
// copy beats none.
std::optional<ForumPost> ForumService::cachedPost(const std::string& id) const {
  auto found = postById_.find(id);
  if (found == postById_.end())
    return std::nullopt;
  return found->second;
}

std::string ForumService::authorNameOf(const std::string& contentId,
                                       const std::string& authorId) const {
  auto found = authorNames_.find(contentId);
  if (found != authorNames_.end())
    return found->second;
  // Without an "@", find() gives npos and substr() returns the whole id.
  return authorId.substr(0, authorId.find('@'));
}

bool ForumService::isHidden(const std::string& contentId) const {
  return hiddenIds_.contains(contentId);
}

bool ForumService::isEdited(const std::string& contentId) const {
  return editedIds_.contains(contentId);
}

async::Task<std::vector<ForumCategory>> ForumService::fetchCategories(bool forceRefresh) {
  if (!forceRefresh && categories_ && categoriesFetchedAt_ && fresh(*categoriesFetchedAt_))
    co_return *categories_;
  // Joins a read that is already running, so even a forced refresh may share a request that
  // started earlier.
  auto joining = categoryRead_.get();
  co_return co_await joining;
}

async::Task<std::vector<ForumCategory>> ForumService::readCategories() {
  std::string failure;
  try {
    auto sending =
        send("ListForumCategories", std::string(forum_documents::kListCategories), Json::object());
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      failure = cloud::errorListText(response.errors);
    } else {
      std::optional<Json> data = answeredData(response);
      if (!data)
        throw std::runtime_error("The answer has no data");
      std::vector<ForumCategory> categories;
      for (const Json& item : itemsOf(*data, "listForumCategories")) {
        categories.push_back(ForumCategory::fromJson(item));
        categories.back().sortOrder();  // a category without one fails the read
      }
      // Stable, so categories with equal sortOrder stay in the order the server sent them.
      std::stable_sort(categories.begin(), categories.end(),
                       [](const ForumCategory& a, const ForumCategory& b) {
                         return a.sortOrder() < b.sortOrder();
                       });
      // Reached only once the whole list was parsed and sorted, so a bad answer leaves the
      // previous list untouched. An empty list is kept too and counts as fresh.
      categories_ = categories;
      categoriesFetchedAt_ = deps_.clock->monotonicNow();
      co_return categories;
    }
  } catch (const std::exception& e) {
    // Has to come before the fallback, or a cancelled read would look like a failed one and answer
    // old data.
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error fetching categories: " + failure);
  co_return categories_.value_or(std::vector<ForumCategory>{});
}

async::Task<PostsResult> ForumService::fetchPosts(std::string categoryId, int limit,
                                                  std::optional<std::string> nextToken,
                                                  std::string sortKey) {
  // The chosen name goes into the document and is also the key under which the answer is read, so
  // both must use the same value. An unknown sort key means newest first.
  const char* field = sortKey == "top"   ? "forumPostsByCategoryAndScore"
                      : sortKey == "hot" ? "forumPostsByCategoryAndLastComment"
                                         : "forumPostsByCategoryAndCreatedAt";
  Json variables = {{"categoryId", categoryId}, {"limit", limit}};
  if (nextToken)
    variables["nextToken"] = *nextToken;
  std::string failure;
  try {
    auto sending = send("FetchPosts", forum_documents::fetchPosts(field), std::move(variables));
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      failure = cloud::errorListText(response.errors);
    } else {
      std::optional<Json> data = answeredData(response);
      if (!data)
        throw std::runtime_error("The answer has no data");
      std::vector<ForumPost> posts;
      for (const Json& item : itemsOf(*data, field))
        posts.push_back(post(item));
      // Moves pinned posts forward within this page only, keeping the order inside both groups: a,
      // P1, b, P2 becomes P1, P2, a, b. A post without the flag counts as not pinned.
      std::stable_partition(posts.begin(), posts.end(),
                            [](const ForumPost& p) { return p.isPinned().value_or(false); });
      // Lets getPost() answer these posts without a request while they are fresh. Must run before
      // the list is moved into the page.
      for (const ForumPost& p : posts)
        keepPost(p.id(), p);
      PostsResult page{std::move(posts), std::nullopt};
      const Json& token = fieldOf(fieldOf(*data, field), "nextToken");
      if (token.is_string())
        page.nextToken = token.get<std::string>();
      co_return page;
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error fetching posts: " + failure);
  // A failure looks like an empty page here; lastError_ is not set.
  co_return PostsResult{};
}

async::Task<PostsResult> ForumService::fetchPostsWithTags(std::string categoryId,
                                                          std::optional<std::set<std::string>> tags,
                                                          std::string sortKey,
                                                          std::optional<std::string> nextToken) {
  if (!tags || tags->empty()) {
    auto reading = fetchPosts(std::move(categoryId), kTaggedPageSize, std::move(nextToken),
                              std::move(sortKey));
    co_return co_await reading;
  }
  // Wanted tags and post tags are both lower-cased, so "Help" matches "help".
  std::set<std::string> wanted;
  for (const std::string& tag : *tags)
    wanted.insert(lowerCased(tag));
  // Filtering happens here and not on the server, hence the larger batch. If 4 of 60 posts match,
  // the page has 4 items; it can even be empty while nextToken is set, so only the token tells
  // whether more follows.
  auto reading =
      fetchPosts(std::move(categoryId), kTagBatchSize, std::move(nextToken), std::move(sortKey));
  PostsResult batch = co_await reading;
  // Every match of the batch is answered: the next page starts after the batch, so a match left
  // out here would never be shown.
  PostsResult page{{}, batch.nextToken};
  for (ForumPost& p : batch.items) {
    const std::vector<std::string> postTags = p.tags().value_or(std::vector<std::string>{});
    if (std::any_of(postTags.begin(), postTags.end(),
                    [&](const std::string& tag) { return wanted.contains(lowerCased(tag)); }))
      page.items.push_back(std::move(p));
  }
  co_return page;
}

async::Task<std::optional<ForumPost>> ForumService::getPost(std::string postId, bool forceRefresh) {
  if (!forceRefresh) {
    auto at = postFetchedAt_.find(postId);
    if (at != postFetchedAt_.end() && postById_.contains(postId) && fresh(at->second))
      co_return postById_.at(postId);
  }
  // A forced refresh skips the cache but still joins a running read of the same post. The factory
  // captures postId by value because it is stored beyond this call.
  std::unique_ptr<PostRead>& slot = postReads_[postId];
  if (!slot)
    slot = std::make_unique<PostRead>([this, postId] { return readPost(postId); });
  auto joining = slot->task.get();
  std::optional<ForumPost> answer = co_await joining;
  // Looked up again because other callers may have changed the map during the wait, leaving `slot`
  // dangling. With two waiters, the first to resume may erase the entry; the second then finds
  // nothing, or a newer read still in flight, which must stay.
  auto read = postReads_.find(postId);
  if (read != postReads_.end() && !read->second->task.inFlight())
    postReads_.erase(read);
  co_return answer;
}

async::Task<std::optional<ForumPost>> ForumService::readPost(std::string postId) {
  std::string failure;
  try {
    auto sending = send("GetForumPost", forum_documents::getPost(), {{"id", postId}});
    cloud::GraphQLResponse response = co_await sending;
    std::optional<Json> data = answeredData(response);
    // Data is looked at before errors, unlike in the list reads; the errors matter only when there
    // is no data.
    if (data) {
      const Json& answered = fieldOf(*data, "getForumPost");
      if (answered.is_null())
        co_return std::nullopt;
      ForumPost read = post(answered);
      keepPost(postId, read);
      co_return read;
    }
    failure = response.hasErrors() ? cloud::errorListText(response.errors) : "no data";
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error fetching post: " + failure);
  // The kept copy's time is not renewed, so once it is stale the next getPost() asks the server
  // again.
  co_return cachedPost(postId);
}

async::Task<CommentsResult> ForumService::fetchComments(std::string postId, std::string sortKey) {
  const char* field =
      sortKey == "new" ? "forumCommentsByPostAndCreatedAt" : "forumCommentsByPostAndScore";
  std::string failure;
  try {
    auto sending = send("FetchComments", forum_documents::fetchComments(field),
                        {{"postId", postId}, {"limit", kCommentLimit}});
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      failure = cloud::errorListText(response.errors);
    } else {
      std::optional<Json> data = answeredData(response);
      if (!data)
        throw std::runtime_error("The answer has no data");
      // Items stay in the server's order, and no token is passed on, so the comments end with this
      // one request.
      CommentsResult result;
      for (const Json& item : itemsOf(*data, field))
        result.items.push_back(comment(item));
      co_return result;
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Error fetching comments: " + failure);
  co_return CommentsResult{};
}

async::Task<std::optional<ForumProfile>> ForumService::fetchProfile(ForumTargetType targetType,
                                                                    std::string targetId) {
  static constexpr const char* kCouldNotLoad = "Could not load this profile";
  // Cleared first, so that after a successful read no older reason remains.
  lastError_.reset();
  try {
    auto sending = send(
        "GetForumProfile", std::string(forum_documents::kGetProfile),
        {{"targetType", std::string(forumTargetTypeName(targetType))}, {"targetId", targetId}});
    cloud::GraphQLResponse response = co_await sending;
    std::optional<Json> data = answeredData(response);
    if (data && fieldOf(*data, "getForumProfile").is_object())
      co_return ForumProfile::fromJson(fieldOf(*data, "getForumProfile"));
    // The server's first message is meant for the caller; text from exceptions goes to the log
    // only, and the fixed sentence takes its place.
    lastError_ = response.hasErrors() ? response.errors.front().message : kCouldNotLoad;
    co_return std::nullopt;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error loading forum profile: ") + e.what());
  }
  lastError_ = kCouldNotLoad;
  co_return std::nullopt;
}

// Throws rather than answering none, so callers inside this class may dereference the result
// unchecked.
async::Task<std::optional<ForumSignedInUser>> ForumService::signedInUser() {
  auto asking = deps_.currentUser();
  std::optional<ForumSignedInUser> user = co_await asking;
  if (!user)
    throw std::runtime_error("No user is signed in");
  co_return user;
}

async::Task<std::optional<std::string>> ForumService::getCurrentUserId() {
  try {
    auto asking = signedInUser();
    std::optional<ForumSignedInUser> user = co_await asking;
    // The sign-in is asked on each call, and the kept id is reused only for the user it was
    // derived from, so switching accounts does not hand out the previous user's id.
    if (currentUserId_ && currentUserIdFor_ == user->userId)
      co_return currentUserId_;
    auto fetching = deps_.userAttributes();
    cloud::UserAttributes attributes = co_await fetching;
    std::optional<std::string> email = cloud::attributeValue(attributes, "email");
    if (!email)
      throw std::runtime_error("Email attribute not found");
    // An address whose part before the "@" is "Rider7" gives "rider7". Failures store nothing, so
    // the next call tries again.
    currentUserId_ = lowerCased(email->substr(0, email->find('@')));
    currentUserIdFor_ = user->userId;
    co_return currentUserId_;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error getting current user: ") + e.what());
  }
  co_return std::nullopt;
}

async::Task<std::set<std::string>> ForumService::myAuthorIds() {
  try {
    auto asking = signedInUser();
    std::optional<ForumSignedInUser> user = co_await asking;
    std::set<std::string> ids{user->userId, user->username};
    auto reading = getCurrentUserId();
    std::optional<std::string> forumId = co_await reading;
    // If the forum id cannot be had, the two sign-in ids are still answered; the set is empty only
    // when the signed-in user cannot be read. Equal ids collapse into one.
    if (forumId)
      ids.insert(*forumId);
    co_return ids;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error getting current user: ") + e.what());
  }
  co_return std::set<std::string>{};
}

}  // namespace ov
