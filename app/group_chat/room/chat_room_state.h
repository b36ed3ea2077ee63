#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/group_chat/room/mentions.h"
#include "app/group_chat/room/room_backend.h"
#include "app/models/chat_user_profile.h"
#include "app/models/group_member.h"
#include "app/models/message.h"

namespace ov {

// Everything one open chat room shows; the controller writes it, the views read it.
struct ChatRoomState {
  std::vector<Message> messages;  // ascending by createdAt, one per id
  std::optional<std::string> nextToken;
  bool isLoading = true;
  bool isLoadingMessages = false;
  bool isLoadingAllMessages = false;
  bool encryptionReady = false;
  std::optional<std::string> currentUserId;
  std::optional<std::string> currentUserSub;

  std::int64_t onlineCount = 0;
  std::int64_t unreadCount = 0;
  std::optional<std::string> lastReadMessageId;
  std::optional<AwsDateTime::TimePoint> lastReadAt;
  std::map<std::string, AwsDateTime::TimePoint> memberLastReadAt;
  std::vector<std::string> typingUsers;
  bool isTyping = false;

  std::map<std::string, std::vector<Message>> threadReplies;
  std::set<std::string> expandedThreads;
  // Message id to its display text; absent or none: not decrypted yet.
  std::map<std::string, std::optional<std::string>> decryptedTexts;
  // Parent id to the parent message; none inside: not found. Absent: still looking.
  std::map<std::string, std::optional<Message>> parentMessages;
  // User id to profile (none: no profile) and to membership record.
  std::map<std::string, std::optional<ChatUserProfile>> profileCache;
  std::map<std::string, std::optional<GroupMember>> memberRoles;

  std::vector<ChatUserProfile> memberProfiles;
  std::vector<GroupMember> groupMembers;
  std::vector<MentionableUser> mentionableUsers;
  bool isMuted = false;
  std::optional<RoomModerationStatus> moderationStatus;

  std::optional<Message> replyingTo;
  std::set<std::string> sentMessageIds;
  bool isSending = false;

  // The open mention suggestion list (empty: closed).
  std::vector<MentionableUser> mentionSuggestions;
  std::string mentionQuery;
  long mentionStartIndex = -1;
  std::map<std::string, bool> mentionValidity;
  std::map<std::string, std::optional<std::string>> mentionUserIds;
  std::map<std::string, bool> ambiguousMentions;

  bool isSearching = false;
  std::string searchQuery;
  bool searchAllMessages = false;
  std::vector<std::string> searchResults;
  std::size_t currentSearchIndex = 0;
};

}  // namespace ov
