/*
 * Keeps a local map of the signed-in user's votes and updates it from the server's answers.
 * loadMyVotes replaces the whole map through loadAll, fetchUserVotes adds single look-ups for one
 * post and its comments, and toggleVote sends a vote and records what the server says now stands.
 * The two reads and the vote note generation_ before their requests and compare it afterwards, so
 * an answer that arrives after clear does not get into the emptied map.
 */
#include "app/forums/services/vote_service.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "app/forums/services/forum_answers.h"
#include "app/forums/services/localize_forum_times.h"
#include "app/models/forum_vote.h"
#include "cloud/model/model_enum.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/when_all.h"
#include "platform/json/json_getters.h"

namespace ov {

using json::Json;

namespace {

constexpr const char* kMyVotes =
    "query MyForumVotes($userId: String!, $nextToken: String) { forumVotesByUser(userId: "
    "$userId, sortDirection: DESC, limit: 500, nextToken: $nextToken) { items { targetType "
    "targetId voteType } nextToken } }";
constexpr const char* kGetVote =
    "query GetForumVote($id: ID!) { getForumVote(id: $id) { id userId targetType targetId "
    "voteType createdAt updatedAt } }";
constexpr const char* kVote =
    "mutation VoteForumContent($targetType: String!, $targetId: ID!, $voteType: String!) { "
    "voteForumContent(targetType: $targetType, targetId: $targetId, voteType: $voteType) { "
    "success upvotes downvotes score currentVote } }";

// loadAll joins the server's own strings in the same shape; both places must change together, or
// getLocalVote no longer finds the loaded votes.
std::string voteKey(ForumVoteTargetType targetType, const std::string& targetId) {
  return enumName(targetType) + "_" + targetId;
}

cloud::GraphQLRequest request(const char* operationName, const char* document, Json variables) {
  cloud::GraphQLRequest built;
  built.document = document;
  built.operationName = operationName;
  built.variables = std::move(variables);
  return built;
}

// The vote kind named `name`; throws for a name that is no kind.
ForumVoteVoteType voteTypeNamed(const std::string& name) {
  std::optional<ForumVoteVoteType> type = enumFromName<ForumVoteVoteType>(name);
  if (!type)
    throw std::runtime_error("Unknown vote kind: " + name);
  return *type;
}

}  // namespace

VoteService::VoteService(Dependencies dependencies) : deps_(std::move(dependencies)) {}

void VoteService::clear() {
  votes_.clear();
  loadedUserId_.reset();
  // Tells requests still under way that their answers belong to a session that has ended.
  ++generation_;
}

std::optional<ForumVoteVoteType> VoteService::getLocalVote(ForumVoteTargetType targetType,
                                                           const std::string& targetId) const {
  auto found = votes_.find(voteKey(targetType, targetId));
  // A missing key and a key that holds none read alike; the second is what toggleVote stores after
  // a withdrawal.
  return found == votes_.end() ? std::nullopt : found->second;
}

// Turns a failed look-up into none, so callers treat it like being signed out. A cancellation
// still passes through.
async::Task<std::optional<std::string>> VoteService::currentUserId() {
  try {
    auto asking = deps_.currentUsername();
    co_return co_await asking;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
  }
  co_return std::nullopt;
}

async::Task<VoteResult> VoteService::toggleVote(ForumVoteTargetType targetType,
                                                std::string targetId, ForumVoteVoteType voteType,
                                                std::int64_t currentUpvotes,
                                                std::int64_t currentDownvotes) {
  const std::string key = voteKey(targetType, targetId);
  // Decided from the map before the request: the kind already stored is sent as NONE, which
  // withdraws it, and any other is sent as itself. A vote the map has not loaded counts as no
  // vote.
  const bool repeated = getLocalVote(targetType, targetId) == voteType;
  const std::string sent = repeated ? "NONE" : enumName(voteType);
  const unsigned generation = generation_;
  try {
    auto sending = deps_.send(request(
        "VoteForumContent", kVote,
        {{"targetType", enumName(targetType)}, {"targetId", targetId}, {"voteType", sent}}));
    cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors())
      co_return VoteResult::failure(localizeForumTimes(response.errors.front().message));
    std::optional<Json> data = answeredData(response);
    if (!data)
      co_return VoteResult::failure("Vote failed");
    const Json& answer = fieldOf(*data, "voteForumContent");
    if (!answer.is_object())
      throw std::runtime_error("The vote's answer is missing");
    // What gets stored is the vote the server reports, not the one that was sent; null is stored
    // as none.
    std::optional<ForumVoteVoteType> standing;
    const Json& current = fieldOf(answer, "currentVote");
    if (!current.is_null())
      standing = voteTypeNamed(json::asString(current, "currentVote"));
    // Counts the server leaves out fall back to the caller's, and a missing score to their
    // difference: 5 up and 2 down give 3.
    const std::int64_t upvotes = json::optInt(answer, "upvotes").value_or(currentUpvotes);
    const std::int64_t downvotes = json::optInt(answer, "downvotes").value_or(currentDownvotes);
    const std::int64_t score = json::optInt(answer, "score").value_or(upvotes - downvotes);
    // After a sign-out the map is left alone, but the caller still gets the counts.
    if (generation == generation_)
      votes_.insert_or_assign(key, standing);
    co_return VoteResult{true, upvotes, downvotes, score, std::nullopt};
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    co_return VoteResult::failure(e.what());
  }
}

async::Task<bool> VoteService::loadMyVotes() {
  auto asking = currentUserId();
  std::optional<std::string> userId = co_await asking;
  if (!userId)
    co_return false;
  if (loadedUserId_ == *userId)
    co_return true;
  // The shared load reads loadingUserId_ when it starts, so the id is set only while none is
  // running. A call that joins a running load gets that load's result.
  if (!loading_.inFlight())
    loadingUserId_ = *userId;
  auto joining = loading_.get();
  co_return co_await joining;
}

async::Task<bool> VoteService::loadAll(std::string userId) {
  const unsigned generation = generation_;
  // Filled apart from votes_, so a load that fails on a later page leaves the old map whole.
  std::map<std::string, std::optional<ForumVoteVoteType>> collected;
  try {
    std::optional<std::string> token;
    // Stops when a page has no nextToken or after kMaxPages pages; in the second case the votes
    // read so far are kept and the load counts as complete.
    for (int pages = 0; pages < kMaxPages;) {
      Json variables = {{"userId", userId}};
      if (token)
        variables["nextToken"] = *token;
      auto sending = deps_.send(request("MyForumVotes", kMyVotes, std::move(variables)));
      cloud::GraphQLResponse response = co_await sending;
      std::optional<Json> data = answeredData(response);
      if (!data)
        co_return false;
      const Json& page = fieldOf(*data, "forumVotesByUser");
      if (!page.is_object())
        co_return false;
      for (const Json& item : itemsOf(*data, "forumVotesByUser")) {
        const Json& type = fieldOf(item, "voteType");
        // An item without a kind is skipped, whereas an unknown kind throws and fails the whole
        // load.
        if (type.is_null())
          continue;
        collected.insert_or_assign(
            json::getString(item, "targetType") + "_" + json::getString(item, "targetId"),
            voteTypeNamed(json::asString(type, "voteType")));
      }
      token = json::optString(page, "nextToken");
      ++pages;
      if (!token)
        break;
    }
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    co_return false;
  }
  // A load for a user who signed out meanwhile fills nothing.
  if (generation != generation_)
    co_return false;
  votes_ = std::move(collected);
  // Set only after a full load, so a failed one is tried again at the next loadMyVotes.
  loadedUserId_ = userId;
  co_return true;
}

// None stands both for no vote and for a failed look-up; callers cannot tell them apart.
async::Task<std::optional<ForumVoteVoteType>> VoteService::fetchExistingVote(
    std::string userId, ForumVoteTargetType targetType, std::string targetId) {
  try {
    // The record's id is made of the user, the target type and the target id, joined by "#", so
    // one vote can be read directly without a search.
    const std::string id = userId + "#" + enumName(targetType) + "#" + targetId;
    auto sending = deps_.send(request("GetForumVote", kGetVote, {{"id", id}}));
    cloud::GraphQLResponse response = co_await sending;
    std::optional<Json> data = answeredData(response);
    if (!data)
      co_return std::nullopt;
    const Json& answer = fieldOf(*data, "getForumVote");
    if (answer.is_null())
      co_return std::nullopt;
    co_return ForumVote::fromJson(answer).voteType();
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
  }
  co_return std::nullopt;
}

async::Task<std::map<std::string, ForumVoteVoteType>> VoteService::fetchUserVotes(
    std::vector<std::string> commentIds, std::string postId) {
  std::map<std::string, ForumVoteVoteType> answer;
  auto asking = currentUserId();
  std::optional<std::string> userId = co_await asking;
  if (!userId)
    co_return answer;
  const unsigned generation = generation_;
  struct Target {
    ForumVoteTargetType type;
    std::string id;
    std::optional<ForumVoteVoteType> vote;
  };
  // The post first, then the comments in their order.
  std::vector<Target> targets{{ForumVoteTargetType::POST, postId, std::nullopt}};
  for (std::string& commentId : commentIds)
    targets.push_back({ForumVoteTargetType::COMMENT, std::move(commentId), std::nullopt});
  // The index of the next target to look up, shared by all workers so that each takes a different
  // one.
  auto next = std::make_shared<std::size_t>(0);
  // Captures nothing and takes all it needs as parameters, so the running coroutine does not
  // depend on the lambda object. The targets are passed by reference and must neither move nor
  // grow until whenAll is done.
  auto worker = [](VoteService& self, std::string user, std::vector<Target>& all,
                   std::shared_ptr<std::size_t> taken) -> async::Task<void> {
    while (*taken < all.size()) {
      // The index is raised before the await, so another worker that runs during the look-up goes
      // on with the following target.
      Target& target = all[(*taken)++];
      auto looking = self.fetchExistingVote(user, target.type, target.id);
      target.vote = co_await looking;
    }
  };
  std::vector<async::Task<void>> workers;
  // Starts no more workers than there are targets: 3 targets get 3 workers, 101 get 8.
  for (std::size_t i = 0; i < std::min(kMaxLookupsInFlight, targets.size()); ++i)
    workers.push_back(worker(*this, *userId, targets, next));
  auto all = async::whenAll(std::move(workers));
  co_await all;
  for (const Target& target : targets) {
    // Since none may also mean a failed look-up, it does not erase a vote the map already holds.
    if (!target.vote)
      continue;
    // The caller's answer is filled even after a sign-out; only the shared map is protected.
    if (generation == generation_)
      votes_.insert_or_assign(voteKey(target.type, target.id), target.vote);
    answer.insert_or_assign(target.id, *target.vote);
  }
  co_return answer;
}

}  // namespace ov
