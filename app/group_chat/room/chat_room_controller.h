#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/group_chat/room/chat_room_state.h"
#include "app/group_chat/room/room_backend.h"
#include "app/models/chat_group.h"
#include "platform/async/task_scope.h"

namespace ov {

// A transient message of the room.
struct RoomSnack {
  enum class Tone { plain, success, warning, error };
  std::string text;
  Tone tone = Tone::plain;
  std::chrono::milliseconds duration{4000};
  bool needsOk = false;  // stays until its "OK" action is used
};

// The dialogs the moderation check opens.
struct RoomDialog {
  enum class Kind { warning, accessDenied };
  Kind kind = Kind::warning;
  RoomModerationStatus status;
};

// Questions the room asks the user; the view answers them with dialogs and pickers.
struct RoomPrompts {
  std::function<async::Task<bool>()> confirmLeave;
  std::function<async::Task<std::optional<GroupMember>>(std::vector<GroupMember>)> chooseNewOwner;
  std::function<async::Task<bool>()> confirmDeleteGroup;
};

// One chat room without its widgets: loading and paging of the group's messages, the live
// subscriptions, threads, decrypted texts, presence, typing and read marks, composing and
// sending, mentions, search, the day jump and the group menu. The view draws state() on
// signal_changed and forwards the user's actions.
class ChatRoomController {
 public:
  ChatRoomController(ChatRoomDependencies dependencies, ChatGroup group);
  ~ChatRoomController();
  ChatRoomController(const ChatRoomController&) = delete;
  ChatRoomController& operator=(const ChatRoomController&) = delete;

  // Starts loading; once, when the room is shown.
  void start();
  void setPrompts(RoomPrompts prompts) { prompts_ = std::move(prompts); }
  // Where work outlives the room (the presence and typing withdrawals of closing).
  void setDetach(std::function<void(async::Task<void>)> detach) { detach_ = std::move(detach); }

  const ChatRoomState& state() const { return state_; }
  const ChatGroup& group() const { return group_; }
  bool isOwn(const Message& message) const;
  bool isCreator() const;
  bool encrypted() const;
  std::chrono::system_clock::time_point now() const { return deps_.clock->now(); }
  const std::string& zoneId() const { return deps_.zoneId; }

  // The main list: top-level messages and the replies of parents with at most 3 loaded
  // replies, ascending.
  std::vector<const Message*> displayMessages() const;
  // Loaded messages whose parent is `messageId`.
  std::size_t loadedReplyCount(const std::string& messageId) const;

  // Look-ups the view repeats; each starts its request once and answers nullptr while pending.
  const std::optional<std::string>* displayText(const Message& message);
  const std::optional<ChatUserProfile>* profileOf(const std::string& userId);
  const std::optional<GroupMember>* roleOf(const std::string& userId);
  const std::optional<Message>* parentOf(const std::string& parentId);
  // Sender name of a reply or preview: user name, e-mail prefix, "Unknown".
  std::string shortNameOf(const std::string& userId);

  // Paging.
  async::Task<void> fetchMessages(bool reset);
  void onScrolledNearOldest();
  async::Task<void> loadAllMessagesForSearch();
  void toggleThreadExpansion(const std::string& messageId);

  // Presence and read state.
  void onApplicationActive(bool active);
  void markMessageAsRead(const Message& message);
  bool wasMessageReadByOthers(const Message& message) const;

  // Composing.
  void onInputChanged(std::string text, long selectionStart, long selectionEnd);
  const std::string& inputText() const { return input_; }
  void sendMessage();
  async::Task<void> send();
  void startReplyTo(const Message& message);
  void cancelReply();
  void selectMention(const MentionableUser& user);
  void hideMentionSuggestions();
  void insertSupplement(const std::string& name);

  // Mentions.
  async::Task<bool> isValidMention(std::string name);
  async::Task<std::vector<std::string>> extractMentionedUserIds(std::string text);
  void navigateToMentionedUser(const std::string& name);

  // Search and the day jump.
  void toggleSearch();
  void onSearchChanged(const std::string& query);
  async::Task<void> performSearch();
  void nextMatch();
  void previousMatch();
  void toggleSearchScope();
  async::Task<void> jumpToDate(std::chrono::year_month_day day);

  // Message options and the group menu.
  async::Task<void> submitReport(Message message, ModerationEventCategory category);
  void handleMenuAction(const std::string& value);
  async::Task<void> leaveGroup();

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const RoomSnack&)>& signal_snack() { return snack_; }
  sigc::signal<void(const RoomDialog&)>& signal_dialog() { return dialog_; }
  // Scroll to the newest message.
  sigc::signal<void()>& signal_scroll_newest() { return scrollNewest_; }
  sigc::signal<void(const std::string&)>& signal_scroll_to() { return scrollTo_; }
  // The input's text and caret (bytes) were replaced.
  sigc::signal<void(const std::string&, std::size_t)>& signal_input_replaced() {
    return inputReplaced_;
  }
  sigc::signal<void()>& signal_focus_input() { return focusInput_; }
  sigc::signal<void(const std::string&)>& signal_open_profile() { return openProfile_; }
  // The room closes itself (left, deleted, access denied).
  sigc::signal<void()>& signal_close() { return close_; }

 private:
  async::Task<void> initialize();
  async::Task<void> initialScroll();
  async::Task<void> loadGroupMemberProfiles();
  async::Task<void> fetchReplies(std::string parentId);
  async::Task<void> toggleThread(std::string messageId);
  async::Task<void> decryptBatch(std::vector<std::pair<std::string, std::string>> items);
  async::Task<void> decryptAll(std::vector<std::pair<std::string, std::string>> items);
  // (id, content) of the messages whose texts are not known or asked for yet; marks them asked.
  std::vector<std::pair<std::string, std::string>> pendingTexts(
      const std::vector<Message>& messages);
  async::Task<std::string> decrypt(std::string content);
  async::Task<void> fetchProfile(std::string userId);
  async::Task<void> fetchRole(std::string userId);
  async::Task<void> fetchParent(std::string parentId);
  async::Task<std::optional<GroupMember>> ownMembership();

  // Live messages; the newest pages are read again whenever events may have been missed.
  async::Task<void> runMessageSubscription();
  async::Task<void> catchUp();
  void acceptMessage(Message message, bool scroll);
  // Adds what is not loaded yet; true when something was added.
  bool mergeMessages(std::vector<Message> page);
  void sortMessages();
  void populateThreadRepliesFromMessages();
  void updateParentReplyCount(const std::string& parentId);
  void queueDecryption(const std::vector<Message>& messages);

  async::Task<void> runMemberSubscription();
  async::Task<void> runTypingSubscription();
  async::Task<void> heartbeat();
  async::Task<void> fetchOnlineCount();
  async::Task<void> fetchMemberReadStatus();
  void calculateUnreadCount();
  async::Task<void> updateOnlineStatus(bool online, bool force = false);
  async::Task<void> setTypingStatus(bool typing);
  async::Task<void> typingAfter(std::chrono::milliseconds delay, bool typing);
  async::Task<void> sendReadMark(std::string messageId, std::chrono::milliseconds delay);
  async::Task<void> postReadMark(std::string messageId);

  async::Task<void> checkModerationStatus();
  async::Task<std::string> encryptForSending(std::string text);
  void checkForMentionTrigger(long selectionStart, long selectionEnd);
  void showMentionSuggestions();

  async::Task<void> searchNow();
  async::Task<void> mute(bool muted);
  async::Task<void> leaveWithPrompt();
  async::Task<void> transferOwnership();
  async::Task<void> deleteGroupAndLeave();
  // Waits until no page request is running.
  async::Task<void> pagesIdle();

  void notify() { changed_.emit(); }
  void snack(std::string text, RoomSnack::Tone tone = RoomSnack::Tone::plain,
             std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
  std::string nowText() const;

  ChatRoomDependencies deps_;
  ChatGroup group_;
  ChatRoomState state_;
  RoomPrompts prompts_;
  std::function<void(async::Task<void>)> detach_;
  std::string input_;
  long selectionStart_ = 0;
  long selectionEnd_ = 0;
  bool started_ = false;
  bool initialScrollDone_ = false;
  bool closed_ = false;
  std::vector<std::function<void()>> pageWaiters_;
  std::set<std::string> profilesPending_;
  std::set<std::string> rolesPending_;
  std::set<std::string> parentsPending_;

  sigc::signal<void()> changed_;
  sigc::signal<void(const RoomSnack&)> snack_;
  sigc::signal<void(const RoomDialog&)> dialog_;
  sigc::signal<void()> scrollNewest_;
  sigc::signal<void(const std::string&)> scrollTo_;
  sigc::signal<void(const std::string&, std::size_t)> inputReplaced_;
  sigc::signal<void()> focusInput_;
  sigc::signal<void(const std::string&)> openProfile_;
  sigc::signal<void()> close_;

  async::TaskScope typingStartScope_{"ChatRoom typing"};
  async::TaskScope typingStopScope_{"ChatRoom typing stop"};
  async::TaskScope readMarkScope_{"ChatRoom read mark"};
  async::TaskScope liveScope_{"ChatRoom live"};
  async::TaskScope scope_{"ChatRoom"};
};

}  // namespace ov
