/*
 * Wires the forum terms page to the forum and chat profile services: each dependency of the model
 * becomes a lambda over one service, and the page comes back as a managed widget. The lambdas hold
 * references, so both services must outlive the page and its running tasks.
 */
#include "app/forums/terms/forum_terms_routes.h"

#include "app/forums/model/forum_terms_text.h"
#include "app/forums/services/forums_context.h"
#include "app/forums/terms/forum_policy_screen.h"

namespace ov {

Gtk::Widget* makeForumTermsScreen(ForumsContext& forums, const std::string& webSiteHost,
                                  ForumPolicyModel::Args args,
                                  std::function<Gtk::Widget*()> forumsHome) {
  ForumService& forum = forums.forum;
  ChatUserProfileService& profiles = forums.profiles;
  ForumPolicyModel::Dependencies deps;
  deps.forumUserId = [&forum] { return forum.getCurrentUserId(); };
  deps.acceptPolicy = [&forum](bool ageConfirmed, std::string name, bool nameOnly) {
    return forum.acceptPolicy(ageConfirmed, std::move(name), nameOnly);
  };
  deps.lastError = [&forum] { return forum.lastError(); };
  deps.chatUserId = [&profiles] { return profiles.getCurrentUserId(); };
  // userId comes by value so that it lives in the coroutine frame across the await. A missing
  // profile gives none, which ends the prefill without an error.
  deps.chatUsername = [&profiles](std::string userId) -> async::Task<std::optional<std::string>> {
    auto reading = profiles.getProfile(std::move(userId));
    std::optional<ChatUserProfile> profile = co_await reading;
    if (!profile)
      co_return std::nullopt;
    co_return profile->username();
  };
  return Gtk::make_managed<ForumPolicyScreen>(
      std::make_unique<ForumPolicyModel>(std::move(args), std::move(deps)),
      forumTermsText(webSiteHost), std::move(forumsHome));
}

}  // namespace ov
