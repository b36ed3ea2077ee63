// Composing in the chat room: the input listener, the moderation gate, the content filter,
// replies, encryption, the SendMessage mutation, and mentions.
#include <algorithm>
#include <set>

#include "app/group_chat/room/chat_room_controller.h"
#include "app/group_chat/room/message_filter.h"
#include "app/group_chat/room/room_format.h"
#include "app/group_chat/room/room_requests.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/services/failure_text.h"
#include "cloud/api/api_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

using json::Json;
using namespace std::chrono_literals;

// A failure the room shows after "Failed to send: ".
class SendFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// In these groups a mention may name someone outside the loaded members, so profile lookups on the
// server are allowed. In other groups, names are matched against the members alone.
bool isPublicOrTopical(const ChatGroup& group) {
  const auto type = group.type();
  return type == ChatGroupType::public_ || type == ChatGroupType::topical;
}

}  // namespace

// The text and selection are stored first because the mention check reads input_. Each change then
// replaces both pending typing tasks, so their delays count from the last key: with keys at 0, 200
// and 400 ms, just the pair started at 400 ms survives, due at 700 ms and 3400 ms. Fast typing
// thus causes one update instead of one per key.
void ChatRoomController::onInputChanged(std::string text, long selectionStart, long selectionEnd) {
  input_ = std::move(text);
  selectionStart_ = selectionStart;
  selectionEnd_ = selectionEnd;
  checkForMentionTrigger(selectionStart, selectionEnd);
  if (!input_.empty()) {
    typingStartScope_.cancelAll();
    typingStopScope_.cancelAll();
    typingStartScope_.spawn(typingAfter(300ms, true));
    typingStopScope_.spawn(typingAfter(3s, false));
  } else {
    // An emptied input drops the pending tasks, so a late start cannot report typing for an empty
    // box. The stop goes out at once, and just when typing had been reported.
    typingStartScope_.cancelAll();
    typingStopScope_.cancelAll();
    if (state_.isTyping)
      scope_.spawn(setTypingStatus(false));
    hideMentionSuggestions();
  }
}

void ChatRoomController::sendMessage() {
  // One send at a time: a second press while the first is under way sends nothing.
  if (state_.isSending)
    return;
  scope_.spawn(send());
}

// Runs the checks from cheap to costly side effects: moderation, content filter, reply depth,
// mentions, then encryption and the mutation. A check that fails shows a snack and returns before
// anything is sent, leaving the draft in place.
async::Task<void> ChatRoomController::send() {
  // The trimmed text is copied before the first await, so the filter, the mentions, the encryption
  // and the cached plain text all work on the same string even if the input changes meanwhile.
  const std::string text(text::trim(input_));
  if (text.empty() || !state_.currentUserId || state_.isSending)
    co_return;
  state_.isSending = true;
  notify();
  // Clears the flag on every way out, including early returns and exceptions. Without it one
  // rejected message would block all later sends, because sendMessage returns while the flag is
  // set.
  struct Done {
    ChatRoomController* room;
    ~Done() { room->state_.isSending = false; }
  } done{this};

  // The status is asked for again on each send, as it may have changed since the room opened. The
  // result comes back through state_.moderationStatus, so it must be awaited before the test
  // below.
  auto checking = checkModerationStatus();
  co_await checking;
  if (state_.moderationStatus && !state_.moderationStatus->canSend()) {
    snack(state_.moderationStatus->displayMessage, RoomSnack::Tone::error);
    notify();
    co_return;
  }
  // The pending typing tasks are cancelled before the stop is sent; otherwise a delayed start
  // could mark the user as typing again after the message is out.
  typingStartScope_.cancelAll();
  typingStopScope_.cancelAll();
  scope_.spawn(setTypingStatus(false));

  // The filter needs the plain text, so it has to run before encryption.
  if (!validateChatMessage(text)) {
    snack(kMessageRejectedText, RoomSnack::Tone::error, 4s);
    notify();
    co_return;
  }
  // The second argument tells a reply whose parent has no stored depth from a message that is no
  // reply at all; the first argument is empty in both cases.
  const std::int64_t depth = replyDepth(
      state_.replyingTo ? state_.replyingTo->depth() : std::nullopt, state_.replyingTo.has_value());
  // A depth equal to the maximum is still accepted; the first one above it is refused.
  if (depth > kMaxReplyDepth) {
    snack("Maximum reply depth reached. Please reply to a parent message.", RoomSnack::Tone::error,
          4s);
    notify();
    co_return;
  }
  // Mentions are resolved from the plain text and travel as a separate list of ids, since they
  // cannot be read from encrypted content.
  auto extracting = extractMentionedUserIds(text);
  std::vector<std::string> mentioned = co_await extracting;
  // An ambiguous name does not stop the message; it brings up a note to be confirmed. The loop
  // ends at the first such name, so several of them still give one note. The flags are set in
  // isValidMention.
  for (const MentionMatch& match : findMentions(text)) {
    const auto ambiguous = state_.ambiguousMentions.find(lowerName(match.name));
    if (ambiguous != state_.ambiguousMentions.end() && ambiguous->second) {
      RoomSnack note;
      note.text = "Multiple users share the prefix \"@" + match.name +
                  "\". Ask them to set a unique username for reliable mentions.";
      note.needsOk = true;
      snack_.emit(note);
      break;
    }
  }
  hideMentionSuggestions();

  try {
    auto encrypting = encryptForSending(text);
    std::string content = co_await encrypting;
    room_requests::SendVariables variables;
    variables.groupId = group_.id();
    variables.content = std::move(content);
    variables.createdAt = nowText();
    variables.depth = depth;
    if (state_.replyingTo)
      variables.parentMessageId = state_.replyingTo->id();
    variables.mentionedUserIds = std::move(mentioned);
    auto sending = deps_.send(room_requests::sendMessage(variables));
    auto reply = co_await sending;
    // Errors are checked before the data, because a GraphQL answer may carry both errors and
    // partial data.
    if (reply.hasErrors())
      throw SendFailure("GraphQL Error: " + reply.errors.front().message);
    if (reply.data.is_null())
      throw SendFailure("Failed to send message: response.data is null");
    const Json data = room_requests::answerData(reply);
    if (!data.is_object() || !data.contains("sendMessage") || !data["sendMessage"].is_object())
      throw SendFailure("Failed to send message: sendMessage returned null");
    Message sent = room_requests::messageFromJson(data["sendMessage"]);
    state_.sentMessageIds.insert(sent.id());
    // The room knows the text it sent; it needs no decryption.
    state_.decryptedTexts[sent.id()] = text;
    const auto parent = sent.parentMessageId();
    // The id is looked up first, so a message that reached the list while the answer was awaited
    // is not shown twice.
    if (!std::any_of(state_.messages.begin(), state_.messages.end(),
                     [&](const Message& m) { return m.id() == sent.id(); })) {
      state_.messages.push_back(sent);
      sortMessages();
    }
    // An empty parent id counts as no parent. The reply joins a thread that already has an entry;
    // for a thread without one, just the parent's count is updated.
    if (parent && !parent->empty()) {
      updateParentReplyCount(*parent);
      auto thread = state_.threadReplies.find(*parent);
      if (thread != state_.threadReplies.end())
        thread->second.push_back(sent);
    }
    // The reply target and the input are cleared on success alone, so after a failure the user
    // still has both and can try again.
    state_.replyingTo.reset();
    input_.clear();
    selectionStart_ = selectionEnd_ = 0;
    inputReplaced_.emit(input_, 0);
    notify();
    scrollNewest_.emit();
    focusInput_.emit();
  } catch (const cloud::ApiException& e) {
    snack("Error sending message: " + userFailureText(e, e.what(), sharedAppLocalizations("en")),
          RoomSnack::Tone::error);
  } catch (const std::exception& e) {
    // Cancellation must pass through; without this call a closing room would report it as a failed
    // send.
    async::rethrowIfCancelled();
    // Removes the first "Exception: " marker, which is 11 characters long: "Exception: No access"
    // is shown as "Failed to send: No access".
    std::string why = e.what();
    const auto at = why.find("Exception: ");
    if (at != std::string::npos)
      why.erase(at, 11);
    snack("Failed to send: " + why, RoomSnack::Tone::error);
  }
  notify();
}

// Stores the current status and tells the user about it. Without a known user it does nothing and
// leaves the earlier status in place.
async::Task<void> ChatRoomController::checkModerationStatus() {
  if (!state_.currentUserId)
    co_return;
  RoomModerationStatus status;
  try {
    auto asking = deps_.moderationStatus(*state_.currentUserId, group_.id());
    status = co_await asking;
  } catch (const std::exception&) {
    async::rethrowIfCancelled();
    // A failed lookup gives a default status instead of an error, and it replaces whatever the
    // previous check stored.
    status = RoomModerationStatus{};
  }
  state_.moderationStatus = status;
  using Kind = RoomModerationStatus::Kind;
  if (status.kind == Kind::banned || status.kind == Kind::suspended) {
    dialog_.emit(RoomDialog{RoomDialog::Kind::accessDenied, status});
  } else if (status.kind == Kind::warned) {
    // Inserting into the set succeeds once per group, so the warning appears the first time and
    // later checks stay silent. With no set supplied, it appears on each check.
    if (deps_.shownWarnings == nullptr || deps_.shownWarnings->insert(group_.id()).second)
      dialog_.emit(RoomDialog{RoomDialog::Kind::warning, status});
  } else if (status.kind == Kind::muted) {
    snack(status.displayMessage, RoomSnack::Tone::warning, 5s);
  }
}

async::Task<std::string> ChatRoomController::encryptForSending(std::string text) {
  if (!encrypted())
    co_return text;
  // An encrypted group without a ready key throws instead of falling back to plain text. The
  // handler in send() shows the message and keeps the draft.
  if (!state_.encryptionReady)
    throw SendFailure(
        "Encryption key not available. Please wait for initialization or rejoin the chat.");
  auto encrypting = deps_.cipher->encryptMessage(group_.id(), text);
  co_return co_await encrypting;
}

// Keeps a copy of the message, from which send() takes the parent id and the depth.
void ChatRoomController::startReplyTo(const Message& message) {
  state_.replyingTo = message;
  notify();
  focusInput_.emit();
}

void ChatRoomController::cancelReply() {
  state_.replyingTo.reset();
  notify();
}

void ChatRoomController::insertSupplement(const std::string& name) {
  // A negative or too large selection start falls back to the end of the text, since
  // std::string::insert throws past the end. With "hi there", a caret at 2 and the name " all",
  // the text becomes "hi all there" and the caret moves to 6.
  std::size_t caret = input_.size();
  if (selectionStart_ >= 0 && static_cast<std::size_t>(selectionStart_) <= input_.size())
    caret = static_cast<std::size_t>(selectionStart_);
  input_.insert(caret, name);
  caret += name.size();
  selectionStart_ = selectionEnd_ = static_cast<long>(caret);
  inputReplaced_.emit(input_, caret);
  focusInput_.emit();
}

// Mentions.

void ChatRoomController::checkForMentionTrigger(long selectionStart, long selectionEnd) {
  const auto trigger = mentionTrigger(input_, selectionStart, selectionEnd);
  if (!trigger) {
    hideMentionSuggestions();
    return;
  }
  state_.mentionStartIndex = static_cast<long>(trigger->start);
  state_.mentionQuery = trigger->query;
  showMentionSuggestions();
}

void ChatRoomController::showMentionSuggestions() {
  state_.mentionSuggestions = mentionSuggestions(state_.mentionableUsers, state_.mentionQuery);
  notify();
}

void ChatRoomController::hideMentionSuggestions() {
  // Read before the list is cleared. This runs on many input changes, so observers are notified
  // just when a visible list closes. The index -1 means that no mention is being typed.
  const bool wasOpen = !state_.mentionSuggestions.empty();
  state_.mentionSuggestions.clear();
  state_.mentionStartIndex = -1;
  state_.mentionQuery.clear();
  if (wasOpen)
    notify();
}

// The edit must come before hideMentionSuggestions, which resets the start index that marks where
// the mention begins. Without a mention in progress the text stays as it is.
void ChatRoomController::selectMention(const MentionableUser& user) {
  if (state_.mentionStartIndex >= 0) {
    const auto caret =
        selectionStart_ >= 0 ? static_cast<std::size_t>(selectionStart_) : input_.size();
    const EditedInput edited = insertMention(
        input_, static_cast<std::size_t>(state_.mentionStartIndex), caret, user.mentionText());
    input_ = edited.text;
    selectionStart_ = selectionEnd_ = static_cast<long>(edited.caret);
    inputReplaced_.emit(input_, edited.caret);
  }
  hideMentionSuggestions();
  focusInput_.emit();
}

// Looks in the cache, then the member profiles, then the members' email prefixes, and finally on
// the server for public and topical groups. Both outcomes are cached by lowercase name, so a name
// found invalid is not looked up again while its entry stays.
async::Task<bool> ChatRoomController::isValidMention(std::string name) {
  const std::string key = lowerName(name);
  const auto known = state_.mentionValidity.find(key);
  if (known != state_.mentionValidity.end())
    co_return known->second;
  // The user id is stored for valid names alone, and navigateToMentionedUser relies on that to
  // open a profile.
  const auto store = [&](bool valid, std::optional<std::string> id) {
    state_.mentionValidity[key] = valid;
    if (valid)
      state_.mentionUserIds[key] = std::move(id);
    return valid;
  };
  for (const ChatUserProfile& profile : state_.memberProfiles) {
    if (profile.username() && lowerName(*profile.username()) == key)
      co_return store(true, profile.id());
  }
  for (const GroupMember& member : state_.groupMembers) {
    const auto prefix = emailPrefixOf(member.userId());
    if (prefix && lowerName(*prefix) == key)
      co_return store(true, member.userId());
  }
  if (!isPublicOrTopical(group_))
    co_return store(false, std::nullopt);
  auto byName = deps_.getProfileByUsername(key);
  if (auto profile = co_await byName)
    co_return store(true, profile->id());
  auto byPrefix = deps_.getProfileByEmailPrefix(key);
  if (auto profile = co_await byPrefix)
    co_return store(true, profile->id());
  // Reached when neither lookup gave one profile. A count of 2 marks the prefix as ambiguous, a
  // count of 0 or 1 does not, and the name is invalid either way.
  auto counting = deps_.getEmailPrefixMatchCount(key);
  if (co_await counting > 1)
    state_.ambiguousMentions[key] = true;
  co_return store(false, std::nullopt);
}

// Follows the same order as isValidMention but neither reads nor fills its cache. Keep the two in
// step, or a name could be shown as one user and sent as another. Names that match nobody are left
// out of the result.
async::Task<std::vector<std::string>> ChatRoomController::extractMentionedUserIds(
    std::string text) {
  std::vector<std::string> ids;
  for (const MentionMatch& match : findMentions(text)) {
    const std::string key = lowerName(match.name);
    std::optional<std::string> id;
    for (const ChatUserProfile& profile : state_.memberProfiles) {
      // The test for an empty id makes the first match win; later profiles and the member loop
      // below cannot replace it.
      if (!id && profile.username() && lowerName(*profile.username()) == key)
        id = profile.id();
    }
    for (const GroupMember& member : state_.groupMembers) {
      const auto prefix = emailPrefixOf(member.userId());
      if (!id && prefix && lowerName(*prefix) == key)
        id = member.userId();
    }
    if (!id && isPublicOrTopical(group_)) {
      auto byName = deps_.getProfileByUsername(key);
      auto profile = co_await byName;
      if (!profile) {
        auto byPrefix = deps_.getProfileByEmailPrefix(key);
        profile = co_await byPrefix;
      }
      if (profile)
        id = profile->id();
    }
    if (id)
      ids.push_back(*id);
  }
  co_return ids;
}

void ChatRoomController::navigateToMentionedUser(const std::string& name) {
  // The room and the name are coroutine parameters rather than captures, because parameters are
  // copied into the coroutine frame, while the temporary lambda is gone once this statement ends.
  scope_.spawn([](ChatRoomController* room, std::string name) -> async::Task<void> {
    const std::string key = lowerName(name);
    if (!room->state_.mentionUserIds.contains(key)) {
      auto checking = room->isValidMention(key);
      co_await checking;
    }
    // Searched again after the await, since the check may just have added the entry. A name that
    // could not be resolved opens nothing.
    const auto found = room->state_.mentionUserIds.find(key);
    if (found != room->state_.mentionUserIds.end() && found->second)
      room->openProfile_.emit(*found->second);
  }(this, name));
}

}  // namespace ov
