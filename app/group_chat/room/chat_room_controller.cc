/*
 * Runs one chat room: it loads and pages the history, follows new messages live, decrypts texts
 * and looks up the names, roles and parent messages that the view asks for. start() launches
 * initialize(), which finds the user and the group key, loads the first data and then starts the
 * live loops. Results go into state_, followed by notify(), after which the view reads the state
 * again. Look-ups answer at once, with null while a fetch is under way. The coroutines share
 * state_ without locks, so flags and pending sets, set before the first wait, keep work from being
 * started twice.
 */
#include "app/group_chat/room/chat_room_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/group_chat/room/room_format.h"
#include "app/group_chat/room/room_requests.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/services/failure_text.h"
#include "cloud/api/api_exception.h"
#include "cloud/api/model_requests.h"
#include "platform/async/completer.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/sleep.h"
#include "platform/async/when_all.h"
#include "platform/log/log.h"

namespace ov {

namespace {

const log::Logger kLog("GroupChat");

using json::Json;
using namespace std::chrono_literals;

constexpr int kFirstPage = 300;
constexpr int kFurtherPage = 50;
// Together with the page count below, this limits one catch-up to 8 * 50 = 400 messages.
constexpr int kCatchUpPage = 50;
// Pages read back after a gap before giving up on finding a loaded message.
constexpr int kCatchUpPages = 8;
constexpr auto kSubscriptionRetry = 2s;

// Messages with equal times count as neither earlier nor later, so the stable sorts that use this
// keep them in the order they arrived.
bool earlier(const Message& a, const Message& b) {
  return a.createdAt().instant() < b.createdAt().instant();
}

// A missing or unexpected connection gives an empty page, and null items are skipped. An item that
// cannot be converted throws out of here and costs the whole page, so callers run this inside a
// try block.
std::vector<Message> itemsOf(const Json& connection) {
  std::vector<Message> page;
  if (!connection.is_object() || !connection.contains("items"))
    return page;
  const Json items = json::decodeJsonText(connection["items"]);
  if (!items.is_array())
    return page;
  for (const Json& item : items) {
    if (item.is_null())
      continue;
    page.push_back(room_requests::messageFromJson(item));
  }
  return page;
}

}  // namespace

ChatRoomController::ChatRoomController(ChatRoomDependencies dependencies, ChatGroup group)
    : deps_(std::move(dependencies)), group_(std::move(group)) {}

ChatRoomController::~ChatRoomController() {
  closed_ = true;
  // The withdrawals outlive the room: they take copies of what they need.
  if (detach_ && state_.currentUserId && state_.currentUserSub) {
    auto send = deps_.send;
    const std::string groupId = group_.id();
    const std::string userId = *state_.currentUserId;
    const bool typing = state_.isTyping;
    // The coroutine lambda captures nothing on purpose of lifetime: parameters are copied into the
    // coroutine's own frame, while captures would sit in the lambda object, which is gone at the
    // end of this statement.
    detach_(
        [](auto send, std::string groupId, std::string userId, bool typing) -> async::Task<void> {
          try {
            auto getting = send(room_requests::getMember(groupId, userId));
            auto reply = co_await getting;
            auto own = cloud::decodeModel(GroupMember::classType(),
                                          room_requests::getMember(groupId, userId), reply);
            // Presence is withdrawn only for a user who still has a member record in the group.
            // Typing is cleared before going offline, and only if it was on when the room closed.
            if (!own)
              co_return;
            if (typing) {
              auto withdrawing = send(room_requests::presenceTyping(groupId, false));
              co_await withdrawing;
            }
            auto offline = send(room_requests::presenceOnline(groupId, false));
            co_await offline;
          } catch (...) {
          }
        }(std::move(send), groupId, userId, typing));
  }
  if (deps_.cipher != nullptr)
    deps_.cipher->clearCache(group_.id());
}

void ChatRoomController::start() {
  if (started_)
    return;
  started_ = true;
  scope_.spawn(initialize());
}

// Matches the user id first and falls back to comparing the record's owner with the user's sub.
// Until initialize() has filled in the ids, no message counts as own.
bool ChatRoomController::isOwn(const Message& message) const {
  if (state_.currentUserId && message.userId() == *state_.currentUserId)
    return true;
  const auto* owner = std::get_if<std::string>(&message.value("owner"));
  return state_.currentUserSub && owner != nullptr && *owner == *state_.currentUserSub;
}

bool ChatRoomController::isCreator() const {
  const auto* createdBy = std::get_if<std::string>(&group_.value("createdBy"));
  return state_.currentUserId && createdBy != nullptr && *createdBy == *state_.currentUserId;
}

// A group without the flag counts as unencrypted, and decrypt() then hands its contents through
// unchanged.
bool ChatRoomController::encrypted() const {
  return group_.encryptionEnabled().value_or(false);
}

void ChatRoomController::snack(std::string text, RoomSnack::Tone tone,
                               std::chrono::milliseconds duration) {
  RoomSnack s;
  s.text = std::move(text);
  s.tone = tone;
  s.duration = duration;
  snack_.emit(s);
}

std::string ChatRoomController::nowText() const {
  const auto now = std::chrono::floor<std::chrono::milliseconds>(deps_.clock->now());
  return AwsDateTime(now).format();
}

// Start-up.

async::Task<void> ChatRoomController::initialize() {
  try {
    auto askingId = deps_.currentUserId();
    auto id = co_await askingId;
    if (id) {
      state_.currentUserId = *id;
      auto askingSub = deps_.currentUserSub();
      state_.currentUserSub = co_await askingSub;

      // The key has to be in place before the first page is fetched. Each decryption result is
      // kept per message id, failures included, so messages read too early would keep their
      // failure text.
      if (encrypted()) {
        const auto wrapped = group_.encryptedDEK();
        if (wrapped) {
          std::string failure;
          try {
            auto fetching = deps_.cipher->fetchAndCacheDEK(*wrapped, group_.id(), *id);
            co_await fetching;
            state_.encryptionReady = true;
          } catch (const std::exception& e) {
            async::rethrowIfCancelled();
            failure = exceptionText(e, sharedAppLocalizations("en"));  // the room speaks English
          }
          if (!state_.encryptionReady)
            snack("Encryption unavailable: " + failure, RoomSnack::Tone::error);
        }
      } else {
        state_.encryptionReady = true;
      }

      auto online = updateOnlineStatus(true);
      co_await online;
      auto pause = deps_.timers->after(300ms);
      co_await pause;

      std::vector<async::Task<void>> loads;
      loads.push_back(fetchMessages(true));
      loads.push_back(fetchOnlineCount());
      loads.push_back(loadGroupMemberProfiles());
      loads.push_back(fetchMemberReadStatus());
      auto all = async::whenAll(std::move(loads));
      co_await all;

      // The live loops start only after the first page is in, because fetchMessages(true) empties
      // the message list. Messages sent between that page and the start of the subscription are
      // picked up by catchUp().
      liveScope_.spawn(runMessageSubscription());
      liveScope_.spawn(runMemberSubscription());
      liveScope_.spawn(runTypingSubscription());
      liveScope_.spawn(heartbeat());

      auto muted = deps_.isGroupMuted(group_.id());
      state_.isMuted = co_await muted;
      auto checking = checkModerationStatus();
      co_await checking;
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Start-up stopped: ") + e.what());
  }
  // Reached after success, without a signed-in user and after a caught failure alike, so the
  // loading state ends in each of these cases.
  state_.isLoading = false;
  notify();
  scope_.spawn(initialScroll());
}

async::Task<void> ChatRoomController::initialScroll() {
  auto pause = deps_.timers->after(300ms);
  co_await pause;
  if (initialScrollDone_)
    co_return;
  initialScrollDone_ = true;
  // With 4 unread messages and a last read id of "m7" the view goes to "m7"; with 0 unread, or no
  // last read id, it goes to the newest message.
  if (!state_.lastReadMessageId || state_.unreadCount <= 0)
    scrollNewest_.emit();
  else
    scrollTo_.emit(*state_.lastReadMessageId);
}

// Paging.

async::Task<void> ChatRoomController::fetchMessages(bool reset) {
  if (reset) {
    state_.messages.clear();
    state_.nextToken.reset();
  }
  if (state_.isLoadingMessages)
    co_return;
  // Set before the first wait, so a second call made while this page is loading returns at once
  // instead of asking for the same token again.
  state_.isLoadingMessages = true;
  notify();
  try {
    auto sending = deps_.send(room_requests::listMessages(
        group_.id(), reset ? kFirstPage : kFurtherPage, state_.nextToken));
    auto reply = co_await sending;
    const Json data = room_requests::answerData(reply);
    // An answer with errors leaves nextToken as it was. The same page can then be asked for again,
    // and loadAllMessagesForSearch() recognises the failure by the unchanged token.
    if (!reply.hasErrors() && data.is_object() &&
        data.contains("listMessageByGroupIdAndCreatedAt") &&
        !data["listMessageByGroupIdAndCreatedAt"].is_null()) {
      const Json& connection = data["listMessageByGroupIdAndCreatedAt"];
      std::vector<Message> page = itemsOf(connection);
      // The page's texts are known before its rows exist, so each row is built once.
      auto decrypting = decryptAll(pendingTexts(page));
      co_await decrypting;
      // mergeMessages() queues decryption too, but pendingTexts() has already claimed these ids,
      // so no text is decrypted twice.
      mergeMessages(std::move(page));
      // No token, or an empty one, means that the oldest page has been read; clearing it stops
      // further paging.
      const Json token = connection.value("nextToken", Json());
      if (token.is_string() && !token.get<std::string>().empty())
        state_.nextToken = token.get<std::string>();
      else
        state_.nextToken.reset();
      populateThreadRepliesFromMessages();
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Page failed: ") + e.what());
  }
  state_.isLoadingMessages = false;
  calculateUnreadCount();
  notify();
  // The list is moved out before anyone is woken, since a woken waiter may start another page or
  // add itself to pageWaiters_ while this loop is running.
  auto waiters = std::move(pageWaiters_);
  pageWaiters_.clear();
  for (auto& wake : waiters)
    wake();
}

// Waits only for the page that is loading now. Another load may begin before the caller continues,
// so the caller has to check isLoadingMessages again.
async::Task<void> ChatRoomController::pagesIdle() {
  if (!state_.isLoadingMessages)
    co_return;
  async::Completer<bool> idle;
  pageWaiters_.push_back([idle]() mutable { idle.complete(true); });
  auto waiting = idle.wait();
  co_await waiting;
}

void ChatRoomController::onScrolledNearOldest() {
  if (state_.nextToken && !state_.isLoadingMessages)
    scope_.spawn(fetchMessages(false));
}

async::Task<void> ChatRoomController::loadAllMessagesForSearch() {
  state_.isLoadingAllMessages = true;
  notify();
  // A page that keeps failing leaves the token unchanged: stop after a few tries of it.
  int failuresInRow = 0;
  while (state_.nextToken && failuresInRow < 3) {
    // While another page is loading, fetchMessages() would return at once with the token
    // unchanged, and that would be counted as a failure. So this waits and checks again.
    if (state_.isLoadingMessages) {
      auto idle = pagesIdle();
      co_await idle;
      continue;
    }
    const auto before = state_.nextToken;
    auto page = fetchMessages(false);
    co_await page;
    // Three tries that leave the token at "a" count 1, 2, 3 and end the loop; a new token in
    // between sets the count back to 0.
    failuresInRow = state_.nextToken == before ? failuresInRow + 1 : 0;
  }
  state_.isLoadingAllMessages = false;
  notify();
}

// Adds only messages whose id is not loaded yet, and tells whether there were any. Ids are entered
// into the set as they are seen, so repeats inside the page are dropped too: with 1 and 2 loaded,
// a page of 2, 3, 3 adds a single 3.
bool ChatRoomController::mergeMessages(std::vector<Message> page) {
  std::set<std::string> known;
  for (const Message& m : state_.messages)
    known.insert(m.id());
  std::vector<Message> fresh;
  for (Message& m : page) {
    if (known.insert(m.id()).second)
      fresh.push_back(std::move(m));
  }
  if (fresh.empty())
    return false;
  queueDecryption(fresh);
  for (Message& m : fresh)
    state_.messages.push_back(std::move(m));
  sortMessages();
  return true;
}

void ChatRoomController::sortMessages() {
  std::stable_sort(state_.messages.begin(), state_.messages.end(), earlier);
}

void ChatRoomController::populateThreadRepliesFromMessages() {
  std::map<std::string, std::vector<Message>> groups;
  for (const Message& m : state_.messages) {
    const auto parent = m.parentMessageId();
    if (parent && !parent->empty())
      groups[*parent].push_back(m);
  }
  for (auto& [parent, replies] : groups) {
    // A thread that already exists is left alone, since it may hold the answer of fetchReplies()
    // or replies that arrived live.
    if (state_.threadReplies.contains(parent))
      continue;
    std::stable_sort(replies.begin(), replies.end(), earlier);
    state_.threadReplies.emplace(parent, std::move(replies));
  }
}

// A parent with 3 loaded replies shows all of them inline; with a 4th, all four leave the list.
// The pointers lead into state_.messages and are valid only until that vector is changed or
// sorted.
std::vector<const Message*> ChatRoomController::displayMessages() const {
  std::map<std::string, std::size_t> counts;
  for (const Message& m : state_.messages) {
    if (const auto parent = m.parentMessageId())
      ++counts[*parent];
  }
  // Replies stay inline only while their parent has at most three of them, so none needs capping.
  std::vector<const Message*> list;
  for (const Message& m : state_.messages) {
    const auto parent = m.parentMessageId();
    if (!parent || counts[*parent] <= 3)
      list.push_back(&m);
  }
  return list;
}

// Counts the replies among the loaded messages only, which can differ from the replyCount stored
// on the parent.
std::size_t ChatRoomController::loadedReplyCount(const std::string& messageId) const {
  return static_cast<std::size_t>(
      std::count_if(state_.messages.begin(), state_.messages.end(), [&](const Message& m) {
        const auto parent = m.parentMessageId();
        return parent && *parent == messageId;
      }));
}

// Live messages.

async::Task<void> ChatRoomController::runMessageSubscription() {
  for (;;) {
    std::unique_ptr<RoomEventStream> stream =
        deps_.subscribe(room_requests::onCreateMessage(group_.id()));
    // A break inside the switch leaves only the switch, so this flag carries the failure out to
    // the event loop, which then ends and lets the outer loop open a new stream.
    bool failed = false;
    for (;;) {
      auto receiving = stream->next();
      std::optional<cloud::SubscriptionEvent> event = co_await receiving;
      if (!event) {
        failed = true;
        break;
      }
      switch (event->kind) {
        case cloud::SubscriptionEvent::Kind::started:
        case cloud::SubscriptionEvent::Kind::reconnected: {
          // Messages sent before the subscription was live (or while it was away) are read
          // from the newest pages.
          auto reading = catchUp();
          // Awaited in place, so this loop takes no further event from the stream until the missed
          // messages are in the list.
          co_await reading;
          break;
        }
        case cloud::SubscriptionEvent::Kind::error:
          failed = true;
          break;
        case cloud::SubscriptionEvent::Kind::data: {
          try {
            const Json data = json::decodeJsonText(event->data);
            if (!data.is_object() || !data.contains("onCreateMessage") ||
                data["onCreateMessage"].is_null())
              break;
            acceptMessage(room_requests::messageFromJson(data["onCreateMessage"]), true);
          } catch (const std::exception& e) {
            kLog.debug(std::string("Ignored a malformed message event: ") + e.what());
          }
          break;
        }
      }
      if (failed)
        break;
    }
    // The old stream is released before the pause, so two are not held at once. The pause keeps a
    // subscription that fails immediately from being reopened in a tight loop.
    stream.reset();
    kLog.debug("Message subscription ended; opening it again");
    auto pause = deps_.timers->after(kSubscriptionRetry);
    co_await pause;
  }
}

// Walks back from the newest page until a page contains a message that was already loaded. After a
// gap of 120 messages, the first two pages add 50 each, and the third adds 20 and meets a known
// one, which ends the walk. A failed request ends it too, keeping what was added so far.
async::Task<void> ChatRoomController::catchUp() {
  std::optional<std::string> token;
  for (int pages = 0; pages < kCatchUpPages; ++pages) {
    cloud::GraphQLResponse reply;
    try {
      auto sending = deps_.send(room_requests::listMessages(group_.id(), kCatchUpPage, token));
      reply = co_await sending;
    } catch (const std::exception& e) {
      async::rethrowIfCancelled();
      kLog.debug(std::string("Catch-up failed: ") + e.what());
      co_return;
    }
    const Json data = room_requests::answerData(reply);
    if (reply.hasErrors() || !data.is_object() ||
        !data.contains("listMessageByGroupIdAndCreatedAt") ||
        !data["listMessageByGroupIdAndCreatedAt"].is_object())
      co_return;
    const Json& connection = data["listMessageByGroupIdAndCreatedAt"];
    std::vector<Message> page;
    try {
      page = itemsOf(connection);
    } catch (const std::exception&) {
      co_return;
    }
    std::set<std::string> known;
    for (const Message& m : state_.messages)
      known.insert(m.id());
    const bool reachedLoaded = std::any_of(
        page.begin(), page.end(), [&](const Message& m) { return known.contains(m.id()); });
    bool added = false;
    for (Message& m : page) {
      if (!known.contains(m.id())) {
        // Added without scrolling, so that a page causes one scroll below instead of one for each
        // message.
        acceptMessage(std::move(m), false);
        added = true;
      }
    }
    if (added)
      scrollNewest_.emit();
    const Json next = connection.value("nextToken", Json());
    // If nothing was loaded before this page, there is no gap to close and one page is enough.
    if (reachedLoaded || !next.is_string() || known.empty())
      co_return;
    token = next.get<std::string>();
  }
}

void ChatRoomController::acceptMessage(Message message, bool scroll) {
  // An id listed as sent is used up by its first arrival here, and that arrival is dropped.
  if (state_.sentMessageIds.erase(message.id()) > 0)
    return;
  if (std::any_of(state_.messages.begin(), state_.messages.end(),
                  [&](const Message& m) { return m.id() == message.id(); }))
    return;
  queueDecryption({message});
  const auto parent = message.parentMessageId();
  // New messages normally belong at the end, so the list is sorted only when one is older than the
  // last. With the last at 10:05, a message from 10:05 is just appended, while one from 10:04
  // triggers the sort.
  const bool inOrder = state_.messages.empty() || !earlier(message, state_.messages.back());
  state_.messages.push_back(message);
  if (!inOrder)
    sortMessages();
  if (parent && !parent->empty()) {
    updateParentReplyCount(*parent);
    // Only a thread that is already held gets the reply. Creating one here would make
    // fetchReplies() take this single reply for the loaded thread and skip its request.
    auto thread = state_.threadReplies.find(*parent);
    if (thread != state_.threadReplies.end())
      thread->second.push_back(message);
  }
  notify();
  if (scroll)
    scrollNewest_.emit();
}

// The same message can be held both in the main list and inside a thread, so each copy is raised.
// A missing count is taken as 0 and becomes 1.
void ChatRoomController::updateParentReplyCount(const std::string& parentId) {
  const auto bump = [&](Message& m) {
    if (m.id() != parentId)
      return;
    Message::Changes changes;
    changes.replyCount = m.replyCount().value_or(0) + 1;
    m = m.copyWith(changes);
  };
  for (Message& m : state_.messages)
    bump(m);
  for (auto& [parent, replies] : state_.threadReplies) {
    for (Message& m : replies)
      bump(m);
  }
}

// Threads.

async::Task<void> ChatRoomController::fetchReplies(std::string parentId) {
  if (state_.threadReplies.contains(parentId))
    co_return;
  try {
    auto sending = deps_.send(room_requests::repliesByParent(parentId));
    auto reply = co_await sending;
    const Json data = room_requests::answerData(reply);
    if (!data.is_object() || !data.contains("repliesByParentMessage") ||
        data["repliesByParentMessage"].is_null())
      co_return;
    std::vector<Message> replies = itemsOf(data["repliesByParentMessage"]);
    // Must come before the move below, which takes the messages out of this vector. When the
    // request fails, no entry is stored, so the next expansion asks again.
    queueDecryption(replies);
    state_.threadReplies[parentId] = std::move(replies);
    notify();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Replies failed: ") + e.what());
  }
}

void ChatRoomController::toggleThreadExpansion(const std::string& messageId) {
  // Closing a thread takes effect at once, while opening one first waits for its replies.
  if (state_.expandedThreads.erase(messageId) > 0) {
    notify();
    return;
  }
  scope_.spawn(toggleThread(messageId));
}

async::Task<void> ChatRoomController::toggleThread(std::string messageId) {
  auto fetching = fetchReplies(messageId);
  co_await fetching;
  // Also reached when the replies could not be loaded, because fetchReplies() handles its own
  // failures; the thread is then marked as expanded without them.
  state_.expandedThreads.insert(messageId);
  notify();
}

// Look-ups.

std::vector<std::pair<std::string, std::string>> ChatRoomController::pendingTexts(
    const std::vector<Message>& messages) {
  // The empty entry claims a message: later calls find the id and skip it, and displayText() reads
  // it as still being decrypted. Id and content are copied, so the work does not depend on the
  // message list staying in place.
  std::vector<std::pair<std::string, std::string>> items;
  for (const Message& m : messages) {
    if (state_.decryptedTexts.contains(m.id()))
      continue;
    state_.decryptedTexts.emplace(m.id(), std::nullopt);
    items.emplace_back(m.id(), m.content());
  }
  return items;
}

void ChatRoomController::queueDecryption(const std::vector<Message>& messages) {
  auto items = pendingTexts(messages);
  if (!items.empty())
    scope_.spawn(decryptBatch(std::move(items)));
}

async::Task<void> ChatRoomController::decryptBatch(
    std::vector<std::pair<std::string, std::string>> items) {
  // Asked for while drawing: the answer comes after the drawing.
  auto leaving = async::sleepFor(std::chrono::milliseconds(0));
  co_await leaving;
  auto decrypting = decryptAll(std::move(items));
  co_await decrypting;
  notify();
}

async::Task<void> ChatRoomController::decryptAll(
    std::vector<std::pair<std::string, std::string>> items) {
  for (auto& [id, content] : items) {
    auto decrypting = decrypt(content);
    // The right side of an assignment is evaluated first, so the entry is looked up after the wait
    // and changes to the map in the meantime do no harm. Redrawing is left to the caller.
    state_.decryptedTexts[id] = co_await decrypting;
  }
}

// A failure becomes a placeholder text instead of an exception, so one unreadable message does not
// stop the rest of its batch.
async::Task<std::string> ChatRoomController::decrypt(std::string content) {
  if (!encrypted())
    co_return content;
  try {
    auto decrypting = deps_.cipher->decryptMessage(group_.id(), content);
    co_return co_await decrypting;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    co_return "[Decryption failed]";
  }
}

// Null means that the text is still being decrypted. The second find succeeds because
// queueDecryption() creates the entry before it spawns any work.
const std::optional<std::string>* ChatRoomController::displayText(const Message& message) {
  auto found = state_.decryptedTexts.find(message.id());
  if (found == state_.decryptedTexts.end()) {
    queueDecryption({message});
    found = state_.decryptedTexts.find(message.id());
  }
  return found->second ? &found->second : nullptr;
}

// Null means not known yet, a pointer to an empty optional means that the look-up ended without a
// profile, and otherwise the profile is there. The pending set keeps repeated redraws from
// starting a fetch each. roleOf() and parentOf() follow the same pattern.
const std::optional<ChatUserProfile>* ChatRoomController::profileOf(const std::string& userId) {
  const auto found = state_.profileCache.find(userId);
  if (found != state_.profileCache.end())
    return &found->second;
  if (profilesPending_.insert(userId).second)
    scope_.spawn(fetchProfile(userId));
  return nullptr;
}

async::Task<void> ChatRoomController::fetchProfile(std::string userId) {
  auto leaving = async::sleepFor(std::chrono::milliseconds(0));
  co_await leaving;
  std::optional<ChatUserProfile> profile;
  try {
    auto getting = deps_.getProfile(userId);
    profile = co_await getting;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Profile failed: ") + e.what());
  }
  // A failed look-up is stored as empty as well, so profileOf() finds an entry and does not ask
  // again on each redraw.
  state_.profileCache[userId] = std::move(profile);
  profilesPending_.erase(userId);
  notify();
}

const std::optional<GroupMember>* ChatRoomController::roleOf(const std::string& userId) {
  const auto found = state_.memberRoles.find(userId);
  if (found != state_.memberRoles.end())
    return &found->second;
  if (rolesPending_.insert(userId).second)
    scope_.spawn(fetchRole(userId));
  return nullptr;
}

async::Task<void> ChatRoomController::fetchRole(std::string userId) {
  auto leaving = async::sleepFor(std::chrono::milliseconds(0));
  co_await leaving;
  std::optional<GroupMember> member;
  try {
    const auto request = room_requests::getMember(group_.id(), userId);
    auto getting = deps_.send(request);
    auto reply = co_await getting;
    if (!reply.hasErrors()) {
      auto record = cloud::decodeModel(GroupMember::classType(), request, reply);
      // The cast relies on the record having been decoded with GroupMember's class type just
      // above.
      if (record)
        member = static_cast<const GroupMember&>(*record);
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Role failed: ") + e.what());
  }
  state_.memberRoles[userId] = std::move(member);
  rolesPending_.erase(userId);
  notify();
}

const std::optional<Message>* ChatRoomController::parentOf(const std::string& parentId) {
  const auto found = state_.parentMessages.find(parentId);
  if (found != state_.parentMessages.end())
    return &found->second;
  if (parentsPending_.insert(parentId).second)
    scope_.spawn(fetchParent(parentId));
  return nullptr;
}

async::Task<void> ChatRoomController::fetchParent(std::string parentId) {
  auto leaving = async::sleepFor(std::chrono::milliseconds(0));
  co_await leaving;
  std::optional<Message> parent;
  // A parent that is already loaded is copied from the list, which saves the request.
  for (const Message& m : state_.messages) {
    if (m.id() == parentId)
      parent = m;
  }
  if (!parent) {
    try {
      auto getting = deps_.send(room_requests::getMessage(parentId));
      auto reply = co_await getting;
      const Json data = room_requests::answerData(reply);
      if (data.is_object() && data.contains("getMessage") && !data["getMessage"].is_null())
        parent = room_requests::messageFromJson(data["getMessage"]);
    } catch (const std::exception& e) {
      async::rethrowIfCancelled();
      kLog.debug(std::string("Parent failed: ") + e.what());
    }
  }
  if (parent)
    queueDecryption({*parent});
  state_.parentMessages[parentId] = std::move(parent);
  parentsPending_.erase(parentId);
  notify();
}

// Until the profile arrives, or if it has no username, the name is derived from the user id. The
// first call also starts the profile look-up, whose notify() lets the view ask again.
std::string ChatRoomController::shortNameOf(const std::string& userId) {
  const auto* profile = profileOf(userId);
  if (profile != nullptr && *profile && (*profile)->username())
    return *(*profile)->username();
  return emailPrefixOrUnknown(userId);
}

// Requires currentUserId to be set, as it is read without a check. An answer with errors and a
// missing record both give an empty result, while an exception from the request reaches the
// caller.
async::Task<std::optional<GroupMember>> ChatRoomController::ownMembership() {
  const auto request = room_requests::getMember(group_.id(), *state_.currentUserId);
  auto getting = deps_.send(request);
  auto reply = co_await getting;
  if (reply.hasErrors())
    co_return std::nullopt;
  auto record = cloud::decodeModel(GroupMember::classType(), request, reply);
  if (!record)
    co_return std::nullopt;
  co_return static_cast<const GroupMember&>(*record);
}

async::Task<void> ChatRoomController::loadGroupMemberProfiles() {
  try {
    const auto request = room_requests::listMembers(group_.id(), 25);
    auto listing = deps_.send(request);
    auto reply = co_await listing;
    const cloud::ModelPage page = cloud::decodeModelPage(GroupMember::classType(), request, reply);
    std::vector<GroupMember> kept;
    for (const auto& record : page.items) {
      const auto& member = static_cast<const GroupMember&>(*record);
      // Leaves out the user's own record, so nobody is offered themselves as a mention.
      if (member.userId() != state_.currentUserId)
        kept.push_back(member);
    }
    std::vector<ChatUserProfile> profiles;
    std::vector<MentionableUser> users;
    for (const GroupMember& member : kept) {
      auto getting = deps_.getProfile(member.userId());
      std::optional<ChatUserProfile> profile = co_await getting;
      const std::string prefix = emailPrefixOrUnknown(member.userId());
      MentionableUser user;
      if (profile) {
        user.userId = profile->id();
        user.username = profile->username();
        // The display name wins, then the username, then the prefix taken from the member's id.
        // Members without a profile can still be mentioned, under that prefix.
        user.displayName = profile->displayName().value_or(profile->username().value_or(prefix));
        user.avatarS3Key = profile->avatarS3Key();
        profiles.push_back(*profile);
      } else {
        user.userId = member.userId();
        user.displayName = prefix;
      }
      users.push_back(std::move(user));
    }
    // The three lists are replaced together after the last wait, so readers do not see them half
    // filled, and a profile request that throws leaves the earlier lists in place.
    state_.memberProfiles = std::move(profiles);
    state_.groupMembers = std::move(kept);
    state_.mentionableUsers = std::move(users);
    notify();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Members failed: ") + e.what());
  }
}

}  // namespace ov
