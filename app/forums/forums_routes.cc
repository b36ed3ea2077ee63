/*
 * Builds the forum screens from callbacks into the services, so the screens are not handed the
 * forum services themselves. Each factory fills the dependencies of one model and adds routes that
 * make the next screen when they are called. Home leads to categories, a category to posts and
 * profiles, a post to profiles, and a profile back to posts. The lambdas capture services and
 * contexts by reference, so these must outlive the screens built here.
 */
#include "app/forums/forums_routes.h"

#include "app/forums/category/forum_category_screen.h"
#include "app/forums/home/forums_home_screen.h"
#include "app/forums/post/forum_post_screen.h"
#include "app/forums/profile/forum_profile_screen.h"
#include "app/forums/services/forums_context.h"
#include "app/services/app_services.h"
#include "platform/prefs/async_preferences.h"
#include "platform/settings/installation_settings.h"

namespace ov {

Gtk::Widget* makeForumsHomeScreen(AppServices& services, ForumsContext& forums) {
  ForumService& forum = forums.forum;
  prefs::AsyncPreferences& preferences = services.asyncPreferences;
  ForumsHomeModel::Dependencies deps;
  deps.fetchCategories = [&forum](bool force) { return forum.fetchCategories(force); };
  deps.hasAcceptedPolicy = [&forum] { return forum.hasAcceptedPolicy(); };
  deps.displayName = [&forum] { return forum.displayName(); };
  deps.isMember = [&forum] { return forum.isMember(); };
  deps.nameLocked = [&forum] { return forum.nameLocked(); };
  // A coroutine lambda reaches its captures through the closure, which is not copied into the
  // coroutine's frame. The stored callback must therefore still exist when the body reads
  // `preferences`; after the await the body no longer uses it.
  deps.readBannerDismissed = [&preferences]() -> async::Task<std::optional<bool>> {
    auto reading = preferences.getBool("forumPrivacyBannerDismissed");
    co_return co_await reading;
  };
  // Writes the same key that readBannerDismissed reads, so the two must change together. The value
  // is fixed at true: this route can dismiss the banner but not bring it back.
  deps.storeBannerDismissed = [&preferences]() -> async::Task<void> {
    auto storing = preferences.set("forumPrivacyBannerDismissed", true);
    co_await storing;
  };
  // Read once while the screen is built, unlike the callbacks above, which ask the service on each
  // call.
  deps.supportAddress = services.settings.supportAddress();
  deps.clock = &services.clock;
  ForumsHomeRoutes routes;
  routes.categoryScreen = [&services, &forums](const ForumCategory& category) {
    return makeForumCategoryScreen(services, forums, category);
  };
  // Without a hook the route stays empty, which lets the screen tell that there is no terms screen
  // to open.
  if (forums.screens.termsScreen)
    routes.termsScreen = [&forums](const ForumTermsArguments& arguments) {
      // The hook is looked up again on each call because it lives in `forums` and may have changed
      // since the screen was built. Calling an empty std::function would throw, so a cleared hook
      // gives null instead.
      return forums.screens.termsScreen ? forums.screens.termsScreen(arguments) : nullptr;
    };
  return Gtk::make_managed<ForumsHomeScreen>(std::move(deps), std::move(routes));
}

Gtk::Widget* makeForumCategoryScreen(AppServices& services, ForumsContext& forums,
                                     const ForumCategory& category) {
  ForumService& forum = forums.forum;
  VoteService& votes = forums.votes;
  ForumCategoryModel::Dependencies deps;
  deps.fetchPostsWithTags = [&forum](std::string categoryId,
                                     std::optional<std::set<std::string>> tags, std::string sort,
                                     std::optional<std::string> token) {
    return forum.fetchPostsWithTags(std::move(categoryId), std::move(tags), std::move(sort),
                                    std::move(token));
  };
  // The vote service is shared with the post screen, so both screens toggle votes through the same
  // object.
  deps.toggleVote = [&votes](ForumVoteTargetType type, std::string id, ForumVoteVoteType vote,
                             std::int64_t up, std::int64_t down) {
    return votes.toggleVote(type, std::move(id), vote, up, down);
  };
  deps.clock = &services.clock;
  ForumCategoryRoutes routes;
  // The post screen is made when a post is opened, not along with the category, which also keeps
  // the factories from calling each other endlessly.
  routes.postScreen = [&services, &forums](const ForumPost& post) {
    return makeForumPostScreen(services, forums, post);
  };
  routes.profileScreen = [&services, &forums](bool isPost, const std::string& name,
                                              const std::string& id) {
    return makeForumProfileScreen(services, forums, isPost, name, id);
  };
  // Follows the terms route on the home screen: empty without a hook, and null if the hook is gone
  // by the time it is called.
  if (forums.screens.newPostScreen)
    routes.newPostScreen = [&forums](const ForumCategory& shown) {
      return forums.screens.newPostScreen ? forums.screens.newPostScreen(shown) : nullptr;
    };
  // Local votes and author names are looked up through separate callbacks beside the model's
  // dependencies. The vote lookup fixes the target type to POST, so it takes just a post id.
  return Gtk::make_managed<ForumCategoryScreen>(
      category, std::move(deps),
      [&votes](const std::string& postId) {
        return votes.getLocalVote(ForumVoteTargetType::POST, postId);
      },
      [&forum](const ForumPost& post) { return forum.authorNameOf(post.id(), post.authorId()); },
      std::move(routes));
}

Gtk::Widget* makeForumPostScreen(AppServices& services, ForumsContext& forums,
                                 const ForumPost& post) {
  ForumService& forum = forums.forum;
  VoteService& votes = forums.votes;
  // Two moderation services are in play: `moderation` removes content and reports its own errors,
  // while `admin` answers whether the current user is an administrator.
  ForumModerationService& moderation = forums.moderation;
  ModerationService& admin = forums.admin;
  ForumPostModel::Dependencies deps;
  // The model chooses whether to force the fetch, whereas the profile screen passes false for its
  // posts.
  deps.getPost = [&forum](std::string id, bool force) {
    return forum.getPost(std::move(id), force);
  };
  deps.fetchComments = [&forum](std::string id, std::string sort) {
    return forum.fetchComments(std::move(id), std::move(sort));
  };
  deps.incrementViewCount = [&forum](std::string id) {
    return forum.incrementViewCount(std::move(id));
  };
  deps.myAuthorIds = [&forum] { return forum.myAuthorIds(); };
  deps.isAdmin = [&admin] { return admin.isCurrentUserAdmin(); };
  deps.authorNameOf = [&forum](const std::string& id, const std::string& authorId) {
    return forum.authorNameOf(id, authorId);
  };
  deps.isHidden = [&forum](const std::string& id) { return forum.isHidden(id); };
  deps.isEdited = [&forum](const std::string& id) { return forum.isEdited(id); };
  deps.loadMyVotes = [&votes] { return votes.loadMyVotes(); };
  // Awaits the fetch and passes no result on, giving the model a plain Task<void>. The ids and the
  // post id are coroutine parameters, so they live in its frame until they are moved into the
  // call.
  deps.fetchUserVotes = [&votes](std::vector<std::string> ids,
                                 std::string postId) -> async::Task<void> {
    auto fetching = votes.fetchUserVotes(std::move(ids), std::move(postId));
    co_await fetching;
  };
  deps.getLocalVote = [&votes](ForumVoteTargetType type, const std::string& id) {
    return votes.getLocalVote(type, id);
  };
  deps.toggleVote = [&votes](ForumVoteTargetType type, std::string id, ForumVoteVoteType vote,
                             std::int64_t up, std::int64_t down) {
    return votes.toggleVote(type, std::move(id), vote, up, down);
  };
  deps.createComment = [&forum](std::string postId, std::string content, int depth,
                                std::optional<std::string> parent) {
    return forum.createComment(std::move(postId), std::move(content), depth, std::move(parent));
  };
  deps.editComment = [&forum](std::string id, std::string content) {
    return forum.editComment(std::move(id), std::move(content));
  };
  deps.deletePost = [&forum](std::string id) { return forum.deletePost(std::move(id)); };
  deps.deleteComment = [&forum](std::string id) { return forum.deleteComment(std::move(id)); };
  deps.reportContent = [&forum](ForumTargetType type, std::string id, std::string category,
                                std::string details) {
    return forum.reportContent(type, std::move(id), std::move(category), std::move(details));
  };
  deps.updatePost = [&forum](std::string id, std::optional<bool> pinned,
                             std::optional<bool> locked) {
    return forum.updatePost(std::move(id), pinned, locked);
  };
  deps.lastError = [&forum] { return forum.lastError(); };
  // An empty reason is sent as no reason at all, not as an empty string. The target type goes out
  // as its name because this service takes text where the report call takes the enum.
  deps.removeContent = [&moderation](std::string reason, std::string id, ForumTargetType type) {
    std::optional<std::string> sent;
    if (!reason.empty())
      sent = std::move(reason);
    return moderation.removeContent(std::move(sent), std::move(id),
                                    std::string(forumTargetTypeName(type)));
  };
  // Kept apart from lastError because a failed removal is recorded by the moderation service;
  // reading the forum service's error after one would show the wrong message.
  deps.moderationLastError = [&moderation] { return moderation.lastError(); };
  deps.clock = &services.clock;
  ForumPostRoutes routes;
  routes.profileScreen = [&services, &forums](bool isPost, const std::string& name,
                                              const std::string& id) {
    return makeForumProfileScreen(services, forums, isPost, name, id);
  };
  if (forums.screens.editPostScreen)
    routes.editPostScreen = [&forums](const ForumPost& shown) {
      return forums.screens.editPostScreen ? forums.screens.editPostScreen(shown) : nullptr;
    };
  // The post screen also gets the Almanix context, taken from the application services.
  return Gtk::make_managed<ForumPostScreen>(post, std::move(deps), services.almanix,
                                            std::move(routes));
}

Gtk::Widget* makeForumProfileScreen(AppServices& services, ForumsContext& forums, bool isPost,
                                    const std::string& name, const std::string& targetId) {
  ForumService& forum = forums.forum;
  ForumProfileModel::Dependencies deps;
  deps.fetchProfile = [&forum](ForumTargetType type, std::string id) {
    return forum.fetchProfile(type, std::move(id));
  };
  // Categories and posts are requested without forcing, since the profile's callbacks have no
  // parameter for it.
  deps.fetchCategories = [&forum] { return forum.fetchCategories(false); };
  deps.getPost = [&forum](std::string id) { return forum.getPost(std::move(id), false); };
  deps.lastError = [&forum] { return forum.lastError(); };
  deps.clock = &services.clock;
  // The id goes before the name here, the reverse of this function's own parameters. Both are
  // strings, so swapping them would still compile.
  return Gtk::make_managed<ForumProfileScreen>(isPost, targetId, name, std::move(deps),
                                               [&services, &forums](const ForumPost& post) {
                                                 // Opening a post from a profile makes a new post
                                                 // screen, even when the profile was itself reached
                                                 // from that post.
                                                 return makeForumPostScreen(services, forums, post);
                                               });
}

}  // namespace ov
