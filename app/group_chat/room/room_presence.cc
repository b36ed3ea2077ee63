// The presence side of the chat room: online flag and heartbeat, typing, member updates, the
// online count, read marks and unread counts.
#include <algorithm>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/room_requests.h"
#include "cloud/api/api_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/iso_date_time.h"

namespace ov {

namespace {

const log::Logger kLog("GroupChat");

using json::Json;
using namespace std::chrono_literals;

constexpr auto kHeartbeat = 60s;
constexpr auto kSubscriptionRetry = 2s;

}  // namespace

// Runs until it is cancelled or a call throws. The first beat comes after a full interval, so this
// loop does not announce the user at the start.
async::Task<void> ChatRoomController::heartbeat() {
  for (;;) {
    auto tick = deps_.timers->after(kHeartbeat);
    co_await tick;
    // Every tick tells the server again, so that it can expire members whose program is gone.
    if (state_.currentUserSub) {
      // The second argument forces the request: the stored flag is normally already true, and the
      // comparison in updateOnlineStatus() would otherwise swallow the beat.
      auto online = updateOnlineStatus(true, true);
      co_await online;
    }
  }
}

void ChatRoomController::onApplicationActive(bool active) {
  // A change that arrives before the user is known is dropped, not queued.
  if (!state_.currentUserSub)
    return;
  scope_.spawn(updateOnlineStatus(active));
}

async::Task<void> ChatRoomController::updateOnlineStatus(bool online, bool force) {
  if (!state_.currentUserSub || !state_.currentUserId)
    co_return;
  try {
    auto getting = ownMembership();
    auto own = co_await getting;
    // Even a forced update needs the membership first; a user without one sends nothing. Only a
    // cloud::ApiException ends here as a log line, other exceptions reach the caller.
    if (!own)
      co_return;
    if (!force && own->isOnline() == online)
      co_return;
    auto sending = deps_.send(room_requests::presenceOnline(group_.id(), online));
    co_await sending;
  } catch (const cloud::ApiException& e) {
    kLog.debug(std::string("Presence failed: ") + e.what());
  }
}

async::Task<void> ChatRoomController::setTypingStatus(bool typing) {
  if (!state_.currentUserId || typing == state_.isTyping)
    co_return;
  // Set before the first wait, so a second call with the same value returns at once instead of
  // sending the request twice.
  state_.isTyping = typing;
  try {
    auto getting = ownMembership();
    auto own = co_await getting;
    if (!own)
      co_return;
    auto sending = deps_.send(room_requests::presenceTyping(group_.id(), typing));
    co_await sending;
  } catch (const std::exception& e) {
    // The broad catch could also take a cancellation, which must go on to end the task and not be
    // logged as a failed request.
    async::rethrowIfCancelled();
    kLog.debug(std::string("Typing failed: ") + e.what());
  }
}

async::Task<void> ChatRoomController::typingAfter(std::chrono::milliseconds delay, bool typing) {
  auto pause = deps_.timers->after(delay);
  // Cancelling during this pause means that no typing request is sent.
  co_await pause;
  if (typing && state_.isTyping)
    co_return;
  // The typing request runs on the room's scope, so restarting this timer does not cancel it.
  scope_.spawn(setTypingStatus(typing));
}

// The outer loop subscribes again whenever the inner one ends, on an error event or the end of the
// stream. An event only signals that something changed; the figures themselves are fetched anew.
async::Task<void> ChatRoomController::runMemberSubscription() {
  for (;;) {
    auto stream = deps_.subscribe(room_requests::onUpdateMember(group_.id()));
    for (;;) {
      auto receiving = stream->next();
      auto event = co_await receiving;
      if (!event || event->kind == cloud::SubscriptionEvent::Kind::error)
        break;
      // Counts and read marks may also have moved while the connection was away.
      const bool changed =
          event->kind == cloud::SubscriptionEvent::Kind::reconnected ||
          (event->kind == cloud::SubscriptionEvent::Kind::data && !event->data.is_null());
      if (changed) {
        // Spawned and not awaited, so the next event can be read while the two requests run.
        scope_.spawn(fetchOnlineCount());
        scope_.spawn(fetchMemberReadStatus());
      }
    }
    // Dropped before the pause, so the ended stream is not held while waiting. The pause keeps a
    // failing connection from being retried in a tight loop.
    stream.reset();
    auto pause = deps_.timers->after(kSubscriptionRetry);
    co_await pause;
  }
}

// Makes the same subscription request as runMemberSubscription(), but takes the typing state
// straight from the event. Reconnects are skipped, as they carry no member record to apply.
async::Task<void> ChatRoomController::runTypingSubscription() {
  for (;;) {
    auto stream = deps_.subscribe(room_requests::onUpdateMember(group_.id()));
    for (;;) {
      auto receiving = stream->next();
      auto event = co_await receiving;
      if (!event || event->kind == cloud::SubscriptionEvent::Kind::error)
        break;
      if (event->kind != cloud::SubscriptionEvent::Kind::data || event->data.is_null())
        continue;
      // Inside the loop, so that a malformed event costs only itself and not the subscription.
      try {
        const Json data = json::decodeJsonText(event->data);
        const Json record = data.value("onUpdateGroupMember", Json());
        if (!record.is_object() || !record.value("userId", Json()).is_string())
          continue;
        const std::string userId = record["userId"].get<std::string>();
        if (userId == state_.currentUserId)
          continue;
        // Only a literal true counts as typing; a missing or null value takes the user off the
        // list.
        const bool typing = record.value("isTyping", Json()) == Json(true);
        auto& list = state_.typingUsers;
        // Looking the user up first keeps the list free of duplicates when several typing events
        // arrive in a row.
        const auto at = std::find(list.begin(), list.end(), userId);
        if (typing && at == list.end())
          list.push_back(userId);
        else if (!typing && at != list.end())
          list.erase(at);
        notify();
      } catch (const std::exception& e) {
        kLog.debug(std::string("Ignored a member event: ") + e.what());
      }
    }
    stream.reset();
    auto pause = deps_.timers->after(kSubscriptionRetry);
    co_await pause;
  }
}

async::Task<void> ChatRoomController::fetchOnlineCount() {
  try {
    const auto request = room_requests::getGroup(group_.id());
    auto getting = deps_.send(request);
    auto reply = co_await getting;
    const Json data = room_requests::answerData(reply);
    if (!data.is_object() || !data.contains("getChatGroup") || !data["getChatGroup"].is_object())
      co_return;
    const Json count = data["getChatGroup"].value("onlineCount", Json());
    // A group without a numeric count shows 0, while an answer without a group returned earlier
    // and left the old count standing.
    state_.onlineCount = count.is_number() ? count.get<std::int64_t>() : 0;
    notify();
  } catch (const cloud::ApiException& e) {
    kLog.debug(std::string("Online count failed: ") + e.what());
  }
}

async::Task<void> ChatRoomController::fetchMemberReadStatus() {
  try {
    auto listing = deps_.send(room_requests::listGroupMembersByGroup(group_.id()));
    auto reply = co_await listing;
    const Json data = room_requests::answerData(reply);
    Json items = Json::array();
    if (data.is_object() && data.contains("groupMembersByGroupId") &&
        data["groupMembersByGroupId"].is_object())
      items = json::decodeJsonText(data["groupMembersByGroupId"].value("items", Json::array()));
    if (!items.is_array())
      items = Json::array();
    for (const Json& item : items) {
      // Members without a read time are passed over, so they do not count as readers in
      // wasMessageReadByOthers().
      if (!item.is_object() || !item.value("userId", Json()).is_string() ||
          !item.value("lastReadAt", Json()).is_string())
        continue;
      const auto parsed = text::parseIsoDateTime(item["lastReadAt"].get<std::string>());
      if (!parsed)
        co_return;
      const AwsDateTime::TimePoint at = parsed->instant;
      const std::string userId = item["userId"].get<std::string>();
      // The user's own mark drives the unread count and the others' marks drive
      // wasMessageReadByOthers(). Mixed together, the user's own reading would make their messages
      // look read by others.
      if (userId == state_.currentUserId) {
        const Json id = item.value("lastReadMessageId", Json());
        state_.lastReadMessageId =
            id.is_string() ? std::optional<std::string>(id.get<std::string>()) : std::nullopt;
        state_.lastReadAt = at;
      } else {
        state_.memberLastReadAt[userId] = at;
      }
    }
    calculateUnreadCount();
    notify();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Read status failed: ") + e.what());
  }
}

// Covers only the messages held in the state. With a mark at 10:00, messages from others at 09:59,
// 10:00 and 10:01 give 1, since an equal time counts as read; without a mark they give 3.
void ChatRoomController::calculateUnreadCount() {
  std::int64_t unread = 0;
  for (const Message& m : state_.messages) {
    if (isOwn(m))
      continue;
    if (!state_.lastReadAt || m.createdAt().instant() > *state_.lastReadAt)
      ++unread;
  }
  state_.unreadCount = unread;
}

void ChatRoomController::markMessageAsRead(const Message& message) {
  if (isOwn(message))
    return;
  // The same boundary as in calculateUnreadCount(): a message at or before the mark is already
  // read and needs no request.
  if (state_.lastReadAt && message.createdAt().instant() <= *state_.lastReadAt)
    return;
  // Cancelling the waiting mark first merges quick calls: calls at 0, 200 and 400 ms send only the
  // third, at about 900 ms.
  readMarkScope_.cancelAll();
  readMarkScope_.spawn(sendReadMark(message.id(), 500ms));
}

async::Task<void> ChatRoomController::sendReadMark(std::string messageId,
                                                   std::chrono::milliseconds delay) {
  auto pause = deps_.timers->after(delay);
  co_await pause;
  // Once sent, a later mark does not cancel this one.
  scope_.spawn(postReadMark(std::move(messageId)));
}

async::Task<void> ChatRoomController::postReadMark(std::string messageId) {
  try {
    auto sending = deps_.send(room_requests::presenceReadMark(group_.id(), messageId, nowText()));
    auto reply = co_await sending;
    // The local mark moves only once the server has answered without errors, so a refused mark
    // leaves the unread count as it was.
    if (reply.hasErrors())
      co_return;
    state_.lastReadMessageId = messageId;
    // Takes the current time, not the message's, so every loaded message created up to now leaves
    // the unread count, including ones later than `messageId`.
    state_.lastReadAt = deps_.clock->now();
    calculateUnreadCount();
    notify();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Read mark failed: ") + e.what());
  }
}

bool ChatRoomController::wasMessageReadByOthers(const Message& message) const {
  if (!isOwn(message))
    return false;
  const auto at = message.createdAt().instant();
  // One member with a strictly later read time is enough; an equal time does not count, and with
  // no known read times the answer is false.
  return std::any_of(state_.memberLastReadAt.begin(), state_.memberLastReadAt.end(),
                     [&](const auto& entry) { return entry.second > at; });
}

}  // namespace ov
