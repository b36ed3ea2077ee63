// The chat room's actions other than composing: search, the day jump, reports and the group menu.
#include <algorithm>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/room_requests.h"
#include "app/models/chat_group.h"
#include "cloud/api/model_requests.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"

namespace ov {

namespace {

using json::Json;
using namespace std::chrono_literals;

// Counts UTF-8 characters by skipping continuation bytes, those whose top two bits are 10. "é"
// takes two bytes and counts as 1.
std::size_t characters(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

std::string failureText(const std::exception& e) {
  return e.what();
}

}  // namespace

// Search.

void ChatRoomController::toggleSearch() {
  state_.isSearching = !state_.isSearching;
  // Closing the search drops query and matches, so the rows lose their highlight. The chosen scope
  // is kept for the next search.
  if (!state_.isSearching) {
    state_.searchQuery.clear();
    state_.searchResults.clear();
    state_.currentSearchIndex = 0;
  }
  notify();
}

void ChatRoomController::toggleSearchScope() {
  state_.searchAllMessages = !state_.searchAllMessages;
  notify();
}

void ChatRoomController::onSearchChanged(const std::string& query) {
  state_.searchQuery = query;
  // A query of fewer than two characters is not searched, and the matches of the longer query
  // before it are cleared.
  if (characters(query) < 2) {
    state_.searchResults.clear();
    state_.currentSearchIndex = 0;
    notify();
    return;
  }
  scope_.spawn(performSearch());
}

async::Task<void> ChatRoomController::performSearch() {
  // Kept as a copy, because the user may go on typing while this coroutine waits below.
  const std::string query = state_.searchQuery;
  if (characters(query) < 2)
    co_return;
  // Older pages are fetched only when the scope asks for them and a token says there are more.
  if (state_.searchAllMessages && state_.nextToken) {
    auto loading = loadAllMessagesForSearch();
    co_await loading;
  }
  const std::string needle = text::lowerCase(query, "en");
  std::vector<std::string> ids;
  // Ids are collected first because state_.messages may change during a co_await, which would
  // invalidate iterators into it. Each message is then looked up afresh.
  for (const Message& m : state_.messages)
    ids.push_back(m.id());
  std::vector<std::string> results;
  for (const std::string& id : ids) {
    const auto found = std::find_if(state_.messages.begin(), state_.messages.end(),
                                    [&](const Message& m) { return m.id() == id; });
    // The message went away while an earlier one was being decrypted.
    if (found == state_.messages.end())
      continue;
    std::optional<std::string> text;
    const auto known = state_.decryptedTexts.find(id);
    if (known != state_.decryptedTexts.end() && known->second) {
      text = known->second;
    } else {
      try {
        auto decrypting = decrypt(found->content());
        text = co_await decrypting;
        // Stored for the whole room, so the next search finds this text without decrypting it
        // again.
        state_.decryptedTexts[id] = text;
      } catch (const std::exception&) {
        // Cancellation has to pass through and end the search. Any other failure only leaves this
        // message out of the matches.
        async::rethrowIfCancelled();
        continue;
      }
    }
    if (text::lowerCase(*text, "en").find(needle) != std::string::npos)
      results.push_back(id);
  }
  state_.searchResults = std::move(results);
  state_.currentSearchIndex = 0;
  notify();
  // Comes after notify(), so listeners already have the new matches when the jump to the first one
  // is asked for.
  if (!state_.searchResults.empty())
    scrollTo_.emit(state_.searchResults.front());
}

void ChatRoomController::nextMatch() {
  if (state_.searchResults.empty())
    return;
  // Wraps at the end: with 3 matches, index 2 goes to 0.
  state_.currentSearchIndex = (state_.currentSearchIndex + 1) % state_.searchResults.size();
  notify();
  scrollTo_.emit(state_.searchResults[state_.currentSearchIndex]);
}

void ChatRoomController::previousMatch() {
  if (state_.searchResults.empty())
    return;
  const std::size_t count = state_.searchResults.size();
  // The count is added before 1 is taken off, as the unsigned index would wrap below zero: with 3
  // matches, index 0 gives (0 + 3 - 1) % 3 = 2.
  state_.currentSearchIndex = (state_.currentSearchIndex + count - 1) % count;
  notify();
  scrollTo_.emit(state_.searchResults[state_.currentSearchIndex]);
}

// The day jump: older pages until one reaches back before the day, then the day's first message.

async::Task<void> ChatRoomController::jumpToDate(std::chrono::year_month_day day) {
  state_.isLoadingAllMessages = true;
  notify();
  // sys_days is midnight UTC, so it is formatted in UTC; a zone west of it would give the day
  // before. Messages use the room's zone instead.
  const std::string dayText =
      text::formatDatePattern(std::chrono::sys_days(day), "yyyy-MM-dd", "en", "UTC");
  const auto localDay = [&](const Message& m) {
    return text::formatDatePattern(
        std::chrono::floor<std::chrono::microseconds>(m.createdAt().instant()), "yyyy-MM-dd", "en",
        deps_.zoneId);
  };
  // Year, month and day have fixed widths, so comparing the texts compares the dates: "2024-09-30"
  // is less than "2024-10-01".
  const auto beforeDay = [&](const Message& m) { return localDay(m) < dayText; };
  int failuresInRow = 0;
  // Ends when no older page is left, when the first loaded message lies before the day, or after
  // three fetches in a row that bring no progress.
  while (state_.nextToken && failuresInRow < 3) {
    if (!state_.messages.empty() && beforeDay(state_.messages.front()))
      break;
    // Another load is already running. It is awaited and all conditions are tested again, since it
    // may have brought the pages needed.
    if (state_.isLoadingMessages) {
      auto idle = pagesIdle();
      co_await idle;
      continue;
    }
    const auto token = state_.nextToken;
    auto page = fetchMessages(false);
    co_await page;
    // An unchanged token means that the fetch did not move on. Any progress sets the count back to
    // 0.
    failuresInRow = state_.nextToken == token ? failuresInRow + 1 : 0;
  }
  std::optional<std::string> target;
  for (const Message& m : state_.messages) {
    // Midnight itself belongs to the day before.
    const auto local = std::chrono::floor<std::chrono::microseconds>(m.createdAt().instant());
    const bool midnight =
        text::formatDatePattern(local, "HH:mm:ss.SSS", "en", deps_.zoneId) == "00:00:00.000";
    if (localDay(m) == dayText && !midnight) {
      target = m.id();
      break;
    }
  }
  // Cleared before the outcome is reported, so both the warning and the jump find the loading
  // state ended.
  state_.isLoadingAllMessages = false;
  notify();
  if (!target) {
    snack("No messages found on " +
              text::formatDatePattern(std::chrono::sys_days(day), "MMM d, yyyy", "en", "UTC"),
          RoomSnack::Tone::warning);
  } else {
    scrollTo_.emit(*target);
  }
}

// Reports.

async::Task<void> ChatRoomController::submitReport(Message message,
                                                   ModerationEventCategory category) {
  try {
    std::string content;
    // The report carries the readable text, taken from the room's decrypted texts or decrypted
    // now. If that fails, the catch below reports it and no flag is created.
    const auto known = state_.decryptedTexts.find(message.id());
    if (known != state_.decryptedTexts.end() && known->second) {
      content = *known->second;
    } else {
      auto decrypting = decrypt(message.content());
      content = co_await decrypting;
    }
    auto flagging = deps_.createUserFlag(category, content, group_.id(), message.id(),
                                         state_.currentUserId.value_or(""), message.userId());
    co_await flagging;
    snack("Report submitted. Thank you for helping keep our community safe.",
          RoomSnack::Tone::success, 4s);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    snack("Failed to submit report: " + failureText(e), RoomSnack::Tone::error);
  }
}

// The group menu.

void ChatRoomController::handleMenuAction(const std::string& value) {
  // A value that matches none of these is ignored.
  if (value == "mute")
    scope_.spawn(mute(true));
  else if (value == "unmute")
    scope_.spawn(mute(false));
  else if (value == "leave")
    scope_.spawn(leaveWithPrompt());
  else if (value == "transfer")
    scope_.spawn(transferOwnership());
}

async::Task<void> ChatRoomController::mute(bool muted) {
  bool ok = false;
  try {
    auto asking = muted ? deps_.muteGroup(group_.id()) : deps_.unmuteGroup(group_.id());
    ok = co_await asking;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    ok = false;
  }
  // A thrown error and a plain false answer end alike, and isMuted changes only after the service
  // has agreed.
  if (!ok) {
    snack(muted ? "Failed to mute notifications" : "Failed to unmute notifications",
          RoomSnack::Tone::error, 4s);
    co_return;
  }
  state_.isMuted = muted;
  notify();
  snack(muted ? "Notifications muted for this group" : "Notifications unmuted for this group",
        RoomSnack::Tone::success, 2s);
}

async::Task<void> ChatRoomController::leaveWithPrompt() {
  // Without a prompt to ask with, nothing happens; the user is not taken out of the group unasked.
  if (!prompts_.confirmLeave)
    co_return;
  auto asking = prompts_.confirmLeave();
  if (!co_await asking)
    co_return;
  auto leaving = leaveGroup();
  co_await leaving;
}

async::Task<void> ChatRoomController::leaveGroup() {
  if (!state_.currentUserId)
    co_return;
  try {
    // Online and typing status are withdrawn first, while the user's membership still exists.
    auto offline = updateOnlineStatus(false);
    co_await offline;
    auto notTyping = setTypingStatus(false);
    co_await notTyping;
    auto getting = ownMembership();
    auto own = co_await getting;
    if (!own)
      co_return;
    const auto request =
        cloud::ModelRequests::remove(GroupMember::schema(), own->modelIdentifier());
    auto removing = deps_.send(request);
    auto reply = co_await removing;
    // A reply can carry errors without the send having thrown. Throwing here gives both kinds of
    // failure the same message.
    if (reply.hasErrors())
      throw std::runtime_error(reply.errors.front().message);
    // The room closes only after the membership was removed without errors.
    close_.emit();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    snack("Failed to leave group: " + failureText(e), RoomSnack::Tone::error);
  }
}

async::Task<void> ChatRoomController::transferOwnership() {
  std::vector<GroupMember> others;
  try {
    const auto request = room_requests::listMembers(group_.id(), 50);
    auto listing = deps_.send(request);
    auto reply = co_await listing;
    if (reply.hasErrors())
      throw std::runtime_error(reply.errors.front().message);
    const auto page = cloud::decodeModelPage(GroupMember::classType(), request, reply);
    for (const auto& record : page.items) {
      const auto& member = static_cast<const GroupMember&>(*record);
      // The current owner is left out, so an empty list means that nobody could take over.
      if (member.userId() != state_.currentUserId)
        others.push_back(member);
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    snack("Failed to load members: " + failureText(e), RoomSnack::Tone::error);
    co_return;
  }
  // With nobody to hand the group to, the user is offered its deletion instead.
  if (others.empty()) {
    if (!prompts_.confirmDeleteGroup)
      co_return;
    auto asking = prompts_.confirmDeleteGroup();
    if (co_await asking) {
      auto deleting = deleteGroupAndLeave();
      co_await deleting;
    }
    co_return;
  }
  if (!prompts_.chooseNewOwner)
    co_return;
  auto choosing = prompts_.chooseNewOwner(others);
  const std::optional<GroupMember> chosen = co_await choosing;
  if (!chosen)
    co_return;
  try {
    // One owner-checked operation: the back end refuses member records changed one by one.
    auto handing = deps_.send(room_requests::transferGroupOwnership(group_.id(), chosen->userId()));
    auto handed = co_await handing;
    if (handed.hasErrors())
      throw std::runtime_error(handed.errors.front().message);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    snack("Failed to transfer ownership: " + failureText(e), RoomSnack::Tone::error);
    // A failed transfer ends here, so the owner does not leave a group that has no new owner.
    co_return;
  }
  auto leaving = leaveGroup();
  co_await leaving;
}

async::Task<void> ChatRoomController::deleteGroupAndLeave() {
  // The group goes first: once the user has left, the delete would no longer be the owner's.
  try {
    auto deleting =
        deps_.send(cloud::ModelRequests::remove(ChatGroup::schema(), group_.modelIdentifier()));
    auto reply = co_await deleting;
    if (reply.hasErrors())
      throw std::runtime_error(reply.errors.front().message);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    snack("Failed to delete group: " + failureText(e), RoomSnack::Tone::error);
    // After a failed delete the user stays a member and can try again.
    co_return;
  }
  auto leaving = leaveGroup();
  co_await leaving;
}

}  // namespace ov
