#pragma once

#include "app/forums/forum_screen_hooks.h"
#include "app/forums/services/forum_moderation_service.h"
#include "app/forums/services/forum_service.h"
#include "app/forums/services/vote_service.h"
#include "app/moderation/services/moderation_service.h"
#include "app/profile/chat_user_profile_service.h"

namespace ov {

// What the forum screens share: the one forum, vote and forum moderation service of the process,
// the administrator check and the authors' public profiles (names and avatars). The composition
// root builds it once; what a user's session added is emptied when the user signs out.
struct ForumsContext {
  ForumService& forum;
  VoteService& votes;
  ForumModerationService& moderation;
  // The administrator check shared with the chat moderation.
  ModerationService& admin;
  ChatUserProfileService& profiles;
  // The screens of the terms and the post editor, set by the module that makes them; the forum
  // screens leave out what an empty hook would open.
  ForumScreenHooks screens;

  void signedOut() {
    votes.clear();
    forum.clearMembership();
  }
};

}  // namespace ov
