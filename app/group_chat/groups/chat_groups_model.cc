/*
 * Holds the state behind the chat groups screen and runs its actions. The public methods spawn
 * coroutines into scope_; these ask the backend, write state_ and call changed(), while notices
 * and rooms to open leave through notice_ and openRoom_. start() has to come first, because it
 * reads the user id, without which joining, creating and opening return silently. Lists are loaded
 * before statistics and muted flags, which are gathered for whatever groups are listed at that
 * moment. State can change at every co_await, so tasks work on copies of groups and ids.
 */
#include "app/group_chat/groups/chat_groups_model.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "app/group_chat/groups/invite_code.h"
#include "app/group_chat/groups/panel_access.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/services/failure_text.h"
#include "cloud/api/api_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/when_all.h"
#include "platform/crypto/random.h"
#include "platform/log/log.h"

namespace ov {

namespace {

using Tone = ChatGroupsNotice::Tone;

// The screen's texts are English.
const AppLocalizations& texts() {
  return sharedAppLocalizations("en");
}

std::string exceptionText(const std::exception& e) {
  return ov::exceptionText(e, texts());
}

std::string messageText(const std::exception& e) {
  return userFailureText(e, e.what(), texts());
}

// Keeps state_.groups free of duplicates: paging, the subscription and group creation can each
// deliver the same group, and each asks here before adding it.
bool hasId(const std::vector<ChatGroup>& groups, const std::string& id) {
  return std::any_of(groups.begin(), groups.end(),
                     [&](const ChatGroup& g) { return g.id() == id; });
}

// The types that can be joined without an invite code. A private group is not among them, so only
// its creator gets past this test in joinIfNeededAndNavigate.
bool openToAll(const ChatGroup& group) {
  auto type = group.type();
  return type == ChatGroupType::public_ || type == ChatGroupType::topical ||
         type == ChatGroupType::panel_community;
}

}  // namespace

// A group whose flag has not been read yet counts as not muted. find is used because operator[]
// would add an entry and cannot be called on a const map.
bool ChatGroupsState::isMuted(const std::string& groupId) const {
  auto it = groupMuted.find(groupId);
  return it != groupMuted.end() && it->second;
}

// currentUserId is tested before it is dereferenced; with no user known, nothing can be shared.
bool ChatGroupsState::canShareInviteCode(const ChatGroup& group) const {
  return group.type() == ChatGroupType::private_ && currentUserId &&
         group.createdBy() == *currentUserId;
}

ChatGroupsModel::ChatGroupsModel(Dependencies dependencies)
    : drawInviteCode([] { return randomInviteCode(); }), deps_(std::move(dependencies)) {}

void ChatGroupsModel::notify(std::string text, Tone tone) {
  notice_.emit(ChatGroupsNotice{std::move(text), tone});
}

void ChatGroupsModel::start() {
  scope_.spawn(initializeUserAndFetchGroups());
  if (deps_.followNewGroups)
    scope_.spawn(followNewGroups());
}

void ChatGroupsModel::refresh() {
  // The model is passed as a parameter, not captured: a coroutine lambda's captures live in the
  // closure object, which is gone after this statement, while parameters are copied into the
  // coroutine's frame.
  scope_.spawn([](ChatGroupsModel& self) -> async::Task<void> {
    auto fetching = self.fetchGroups(true);
    co_await fetching;
    // Started only after the list is back, since both tasks take their groups from the state as it
    // stands. fetchGroups handles ordinary failures itself, so they also run after a failed load.
    self.scope_.spawn(self.fetchAllGroupStats());
    self.scope_.spawn(self.loadMutedStatus());
  }(*this));
}

void ChatGroupsModel::scrolledNearEnd() {
  // One remaining token is enough to go on. The list without a token is then read from its start
  // again, and the id check in fetchGroups drops the repeats.
  if (state_.publicNextToken || state_.privateNextToken)
    scope_.spawn(fetchGroups(false));
}

void ChatGroupsModel::openGroup(const ChatGroup& group) {
  scope_.spawn(joinIfNeededAndNavigate(group));
}

void ChatGroupsModel::roomClosed(const ChatGroup& group) {
  scope_.spawn(refreshAfterRoom(group));
}

void ChatGroupsModel::joinPanelGroup(const ChatGroup& group) {
  scope_.spawn(joinPanelGroupTask(group));
}

void ChatGroupsModel::createPrivateGroup(std::string name, std::string description) {
  scope_.spawn(createPrivateGroupTask(std::move(name), std::move(description)));
}

void ChatGroupsModel::joinPrivateGroupByCode(std::string typed) {
  scope_.spawn(joinPrivateGroupByCodeTask(std::move(typed)));
}

async::Task<void> ChatGroupsModel::followNewGroups() {
  auto following = deps_.followNewGroups([this](ChatGroup group) {
    // A group the user has just created may already have been put in the list by
    // createPrivateGroupTask.
    if (hasId(state_.groups, group.id()))
      return;
    state_.groups.insert(state_.groups.begin(), std::move(group));
    changed();
  });
  try {
    co_await following;
  } catch (const std::exception& e) {
    // Stands first in the handler so that a cancelled task ends as cancelled and is not logged or
    // shown as a failure.
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error in the group subscription: ") + e.what());
  }
}

async::Task<void> ChatGroupsModel::initializeUserAndFetchGroups() {
  try {
    auto reading = deps_.userEmail();
    // The id is the user's email, so createdBy and the membership records are compared with an
    // email. It must be set before the loads below, which use it to pick the private and panel
    // groups.
    state_.currentUserId = co_await reading;
    if (state_.currentUserId && deps_.ensureMinimalProfile) {
      // Runs on its own so the lists do not wait for the profile, and its failure is swallowed.
      // The callable and the id are parameters, so the coroutine's frame owns them.
      scope_.spawn([](std::function<async::Task<void>(std::string)> ensure,
                      std::string userId) -> async::Task<void> {
        try {
          auto ensuring = ensure(std::move(userId));
          co_await ensuring;
        } catch (const std::exception&) {
          async::rethrowIfCancelled();
        }
      }(deps_.ensureMinimalProfile, *state_.currentUserId));
    }
    std::vector<async::Task<void>> loads;
    loads.push_back(fetchGroups(true));
    loads.push_back(fetchUserAccountDetails());
    // The statistics cover the panel groups too, so both loads have to finish before they start.
    auto both = async::whenAll(std::move(loads));
    co_await both;
    scope_.spawn(fetchAllGroupStats());
    scope_.spawn(loadMutedStatus());
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error initializing chat groups: ") + e.what());
  }
  // Reached after success and after an ordinary failure alike, so the loading indicator does not
  // stay on when the user id cannot be read.
  state_.isLoading = false;
  changed();
}

async::Task<void> ChatGroupsModel::fetchGroups(bool firstPage) {
  if (firstPage) {
    state_.groups.clear();
    state_.publicNextToken.reset();
    state_.privateNextToken.reset();
    changed();
  }
  // Only one load runs at a time; repeated scrolling would otherwise send the same tokens twice.
  if (state_.isLoadingMore)
    co_return;
  state_.isLoadingMore = true;
  changed();
  try {
    std::vector<ChatGroup> batch;
    auto publicPage = deps_.backend->publicGroups(state_.publicNextToken);
    ChatGroupsBackend::GroupPage page = co_await publicPage;
    batch.insert(batch.end(), page.groups.begin(), page.groups.end());
    state_.publicNextToken = page.nextToken;
    if (state_.currentUserId) {
      auto privatePage =
          deps_.backend->ownPrivateGroups(*state_.currentUserId, state_.privateNextToken);
      ChatGroupsBackend::GroupPage own = co_await privatePage;
      batch.insert(batch.end(), own.groups.begin(), own.groups.end());
      state_.privateNextToken = own.nextToken;
      // Adds groups the user belongs to that neither query returned, such as private groups made
      // by someone else. Ids already in the batch are not read again, a failed membership read
      // counts as no ids, and a group that cannot be read is left out.
      auto memberships = deps_.backend->membershipGroupIds(*state_.currentUserId);
      std::optional<std::vector<std::string>> ids = co_await memberships;
      for (const std::string& id : ids.value_or(std::vector<std::string>{})) {
        if (hasId(batch, id))
          continue;
        auto reading = deps_.backend->getGroup(id);
        std::optional<ChatGroup> group = co_await reading;
        if (group)
          batch.push_back(std::move(*group));
      }
    }
    for (ChatGroup& group : batch)
      if (!hasId(state_.groups, group.id()))
        state_.groups.push_back(std::move(group));
    // The batch joins separately paged lists, so the whole list is sorted again, newest first:
    // 10:00, 12:00, 11:00 becomes 12:00, 11:00, 10:00. The stable sort keeps groups with equal
    // times in their order.
    std::stable_sort(state_.groups.begin(), state_.groups.end(), [](const auto& a, const auto& b) {
      return a.createdAt().instant() > b.createdAt().instant();
    });
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error fetching groups: ") + e.what());
  }
  state_.isLoadingMore = false;
  changed();
}

async::Task<void> ChatGroupsModel::fetchUserAccountDetails() {
  try {
    auto readingSub = deps_.userSub();
    // Must be set before fetchPanelGroups, which returns at once without it.
    state_.currentUserSub = co_await readingSub;
    auto readingEmail = deps_.userEmail();
    std::optional<std::string> email = co_await readingEmail;
    if (!email)
      throw std::runtime_error("Email attribute not found");
    auto reading = deps_.backend->accountDetails(*email);
    std::vector<AccountDetails> records = co_await reading;
    // With no records there is nothing to check access against, so the panel groups are not
    // requested.
    if (records.empty())
      co_return;
    state_.accountDetails = std::move(records);
    auto loading = fetchPanelGroups();
    co_await loading;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error fetching account details: ") + e.what());
  }
}

async::Task<void> ChatGroupsModel::fetchPanelGroups() {
  if (state_.accountDetails.empty() || !state_.currentUserSub)
    co_return;
  state_.isLoadingPanelGroups = true;
  changed();
  try {
    auto reading = deps_.backend->panelGroups();
    std::vector<ChatGroup> groups = co_await reading;
    // Collected in locals and moved into the state only after the loop, so the screen does not see
    // half-sorted lists during the awaits, and a failure leaves the previous ones in place.
    std::vector<ChatGroup> mine;
    std::vector<ChatGroup> eligible;
    for (ChatGroup& group : groups) {
      if (!hasRequiredAccess(state_.accountDetails, group.requiredAccess()))
        continue;
      bool member = false;
      if (state_.currentUserId) {
        try {
          auto asking = deps_.backend->isMember(group.id(), *state_.currentUserId);
          member = co_await asking;
        } catch (const std::exception&) {
          async::rethrowIfCancelled();
          // Unknown membership puts the group among the eligible ones, so a single failed check
          // does not lose the whole list.
          member = false;
        }
      }
      (member ? mine : eligible).push_back(std::move(group));
    }
    state_.myPanelGroups = std::move(mine);
    state_.eligiblePanelGroups = std::move(eligible);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error fetching panel groups: ") + e.what());
  }
  state_.isLoadingPanelGroups = false;
  changed();
}

// Returns a copy because the callers await between groups, and the lists may be changed meanwhile.
std::vector<ChatGroup> ChatGroupsModel::statisticsGroups() const {
  std::vector<ChatGroup> all = state_.groups;
  all.insert(all.end(), state_.myPanelGroups.begin(), state_.myPanelGroups.end());
  all.insert(all.end(), state_.eligiblePanelGroups.begin(), state_.eligiblePanelGroups.end());
  return all;
}

// At most four counts run at once, however many groups are listed.
async::Task<void> ChatGroupsModel::fetchAllGroupStats() {
  for (ChatGroup& group : statisticsGroups())
    statsQueue_.push_back(std::move(group));
  // The count is raised before the spawn, so the limit holds even if a new worker has not begun to
  // run. Workers already busy also take the groups just queued: with three running, at most one
  // more starts here.
  while (statsWorkers_ < kStatisticsAtOnce && !statsQueue_.empty()) {
    ++statsWorkers_;
    scope_.spawn(statisticsWorker());
  }
  co_return;
}

async::Task<void> ChatGroupsModel::statisticsWorker() {
  // Gives the worker's place back on every way out, including an exception. A place not returned
  // would lower the number of later workers for good.
  struct Leaving {
    int& workers;
    ~Leaving() { --workers; }
  } leaving{statsWorkers_};
  while (!statsQueue_.empty()) {
    // Taken off the queue before the await, since the other workers draw from the same queue.
    ChatGroup group = std::move(statsQueue_.front());
    statsQueue_.pop_front();
    auto counting = fetchGroupStats(std::move(group));
    co_await counting;
  }
}

// Only the message count is requested; the other two come from the record passed in, so they are
// as fresh as that record. With 12 messages, a memberCount of 5 and no onlineCount the result is
// 12, 5 and 0. A failed count resets all three.
async::Task<void> ChatGroupsModel::fetchGroupStats(ChatGroup group) {
  GroupStats stats;
  try {
    auto counting = deps_.backend->messageCount(group.id());
    stats.messageCount = co_await counting;
    stats.memberCount = static_cast<int>(group.memberCount().value_or(0));
    stats.onlineCount = static_cast<int>(group.onlineCount().value_or(0));
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    stats = GroupStats{};
  }
  state_.groupStats[group.id()] = stats;
  changed();
}

async::Task<void> ChatGroupsModel::loadMutedStatus() {
  if (!deps_.isGroupMuted)
    co_return;
  for (const ChatGroup& group : statisticsGroups()) {
    try {
      auto asking = deps_.isGroupMuted(group.id());
      // The right side of an assignment is evaluated first, so a question that throws neither adds
      // an entry nor changes the earlier flag.
      state_.groupMuted[group.id()] = co_await asking;
    } catch (const std::exception&) {
      async::rethrowIfCancelled();
    }
  }
  changed();
}

async::Task<void> ChatGroupsModel::joinIfNeededAndNavigate(ChatGroup group) {
  if (!state_.currentUserId)
    co_return;
  const std::string userId = *state_.currentUserId;
  try {
    auto asking = deps_.backend->isMember(group.id(), userId);
    const bool member = co_await asking;
    if (!member) {
      // The creator may join without a code even when not yet a member; anyone else is turned away
      // from a private group here.
      if (group.createdBy() != userId && !openToAll(group)) {
        notify("Private group - use invite code to join");
        co_return;
      }
      auto joining = deps_.backend->joinGroup(group.id());
      co_await joining;
    } else {
      auto presence = deps_.backend->markOnline(group.id());
      co_await presence;
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    notify("Error joining group: " + exceptionText(e));
    co_return;
  }
  // Without both the flag and a wrapped key there is nothing to fetch, and the room opens
  // directly.
  if (group.encryptionEnabled().value_or(false) && group.encryptedDEK()) {
    // Each failed try is followed by a longer wait, 500 ms after the first and 1000 ms after the
    // second, until kKeyAttempts is reached. The text is carried out of the handler because
    // co_await is not allowed inside a catch block.
    for (int attempt = 1;; ++attempt) {
      std::string failure;
      try {
        auto fetching =
            deps_.encryption->fetchAndCacheDEK(*group.encryptedDEK(), group.id(), userId);
        co_await fetching;
        break;
      } catch (const std::exception& e) {
        async::rethrowIfCancelled();
        failure = exceptionText(e);
      }
      // The back end may not have seen the new membership yet.
      if (attempt < kKeyAttempts && failure.find("Not a group member") != std::string::npos) {
        auto waiting = deps_.timers->after(std::chrono::milliseconds(500 * attempt));
        co_await waiting;
        continue;
      }
      // The room is not opened without its key, although the join above stays in force.
      notify("Failed to fetch encryption key: " + failure);
      co_return;
    }
  }
  openRoom_.emit(group);
}

async::Task<void> ChatGroupsModel::refreshAfterRoom(ChatGroup group) {
  // Read again because the member and online counts are taken from the record; if it cannot be
  // read, the one from before the visit is used.
  auto reading = deps_.backend->getGroup(group.id());
  std::optional<ChatGroup> fresh = co_await reading;
  auto counting = fetchGroupStats(fresh ? *fresh : group);
  co_await counting;
  if (deps_.isGroupMuted) {
    auto asking = deps_.isGroupMuted(group.id());
    state_.groupMuted[group.id()] = co_await asking;
    changed();
  }
}

async::Task<void> ChatGroupsModel::joinPanelGroupTask(ChatGroup group) {
  if (!state_.currentUserId)
    co_return;
  try {
    auto joining = deps_.backend->joinGroup(group.id());
    co_await joining;
    // Moves the group from the eligible list to the user's own. A failed reload is handled inside
    // fetchPanelGroups, so the notice still tells of the join.
    auto reloading = fetchPanelGroups();
    co_await reloading;
    notify("Joined " + group.name(), Tone::accent);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    notify("Failed to join group: " + messageText(e), Tone::error);
  }
}

async::Task<std::string> ChatGroupsModel::getUniqueInviteCode() {
  // A taken code leads to a fresh draw, but a failed check throws and ends the search at once.
  for (int attempt = 0; attempt < 5; ++attempt) {
    std::string code = drawInviteCode();
    auto checking = deps_.backend->inviteCodeTaken(code);
    if (!co_await checking)
      co_return code;
  }
  throw std::runtime_error("Failed to generate a unique invite code after 5 attempts");
}

async::Task<void> ChatGroupsModel::createPrivateGroupTask(std::string name,
                                                          std::string description) {
  if (!state_.currentUserId)
    co_return;
  const std::string userId = *state_.currentUserId;
  // Declared outside the try so the clean-up can tell whether a record was made; a failure before
  // that leaves nothing to remove.
  std::optional<ChatGroup> created;
  std::string failure;
  try {
    auto choosing = getUniqueInviteCode();
    std::string code = co_await choosing;
    // The id is chosen here because the key is wrapped for it before the record exists. The record
    // stores only the wrapped form.
    const std::string groupId = crypto::uuidV4();
    const std::string key = EncryptionService::generateDEK();
    auto wrapping = deps_.encryption->wrapDEK(key, groupId);
    WrappedDek wrapped = co_await wrapping;
    ChatGroup record(ChatGroup::Fields{
        .id = groupId,
        .name = name,
        .description = description.empty() ? std::nullopt : std::optional(description),
        .type = ChatGroupType::private_,
        .inviteCode = code,
        .createdBy = userId,
        .createdAt = AwsDateTime::now(),
        .isDefault = false,
        .encryptedDEK = wrapped.encryptedDEK,
        .kmsKeyId = wrapped.kmsKeyId,
        .dekVersion = 1,
        .encryptionEnabled = true,
    });
    auto creating = deps_.backend->createGroup(record);
    created = co_await creating;
    auto joining = deps_.backend->joinGroup(groupId);
    co_await joining;
    // Comes after the join because the key is given to members. Doing it before the room opens
    // means a key that cannot be fetched still leads to the removal below.
    auto caching = deps_.encryption->fetchAndCacheDEK(wrapped.encryptedDEK, groupId, userId);
    co_await caching;
    // The subscription may have delivered the new group during the awaits above.
    if (!hasId(state_.groups, created->id()))
      state_.groups.insert(state_.groups.begin(), *created);
    // The figures of a new group are known without asking: no messages, and its creator as the one
    // member, online.
    state_.groupStats[created->id()] = GroupStats{0, 1, 1};
    changed();
    openRoom_.emit(*created);
    co_return;
  } catch (const cloud::ApiException& e) {
    failure = "Error creating group: " + messageText(e);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = "Error setting up encryption: " + exceptionText(e);
  }
  // A group that was made but cannot be used is not left behind.
  if (created) {
    try {
      auto removing = deps_.backend->deleteGroup(*created);
      co_await removing;
    } catch (const std::exception& e) {
      async::rethrowIfCancelled();
      log::debugOnly(std::string("Error removing a half-made group: ") + e.what());
    }
  }
  // Sent after the removal attempt, whose own failure is only logged, so the user sees the reason
  // the creation failed.
  notify(failure);
}

async::Task<void> ChatGroupsModel::joinPrivateGroupByCodeTask(std::string typed) {
  if (!state_.currentUserId)
    co_return;
  const std::string code = normalizeInviteCode(typed);
  // Nothing usable was typed, so no request is sent. The normalised code, not the typed text,
  // serves both the look-up and the join.
  if (code.empty()) {
    notify("Please enter a valid invite code");
    co_return;
  }
  try {
    auto finding = deps_.backend->groupsByInviteCode(code);
    std::optional<std::vector<ChatGroup>> found = co_await finding;
    if (!found) {
      notify("Failed to find group. Please try again.");
      co_return;
    }
    // Only a private group can be entered this way; a code that matches groups of other types
    // alone is reported as invalid.
    auto group = std::find_if(found->begin(), found->end(), [](const ChatGroup& g) {
      return g.type() == ChatGroupType::private_;
    });
    if (group == found->end()) {
      notify("Invalid invite code");
      co_return;
    }
    auto asking = deps_.backend->isMember(group->id(), *state_.currentUserId);
    if (co_await asking) {
      notify("You are already a member of this group");
      co_return;
    }
    auto joining = deps_.backend->joinGroup(group->id(), code);
    co_await joining;
    auto reloading = fetchGroups(true);
    co_await reloading;
    // The look-up by code ran before the join, so the back end left the group's wrapped key out;
    // the reloaded list reads the group as a member, key included.
    const auto listed = std::find_if(state_.groups.begin(), state_.groups.end(),
                                     [&](const ChatGroup& g) { return g.id() == group->id(); });
    // Falls back to the looked-up record when the reloaded list lacks the group, for instance
    // because the reload failed. It is a copy, so later changes to the list do not touch it.
    const ChatGroup joined = listed != state_.groups.end() ? *listed : *group;
    openRoom_.emit(joined);
  } catch (const cloud::ApiException& e) {
    notify("Error joining group: " + messageText(e));
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    notify("Failed to join group. Please try again.");
  }
}

}  // namespace ov
