/*
 * Connects the post editor to the forum services. Both factories give the model the same callbacks
 * and differ in what it starts from, a category for a new post or an existing post to edit. The
 * screen owns its model but holds the Almanix context by reference, so that context must outlive
 * it.
 */
#include "app/forums/editor/post_editor_routes.h"

#include "app/forums/editor/create_post_screen.h"
#include "app/forums/services/forums_context.h"

namespace ov {

namespace {

// The callbacks capture the services by reference, so the services must live as long as the model
// that holds them. Text and tags arrive by value and are moved on to the service.
CreatePostModel::Dependencies editorDependencies(ForumsContext& forums) {
  ForumService& forum = forums.forum;
  ModerationService& admin = forums.admin;
  CreatePostModel::Dependencies deps;
  deps.createPost = [&forum](std::string categoryId, std::string title, std::string content,
                             bool isPinned, std::optional<std::vector<std::string>> tags) {
    return forum.createPost(std::move(categoryId), std::move(title), std::move(content), isPinned,
                            std::move(tags));
  };
  deps.editPost = [&forum](std::string postId, std::string title, std::string content,
                           std::vector<std::string> tags) {
    return forum.editPost(std::move(postId), std::move(title), std::move(content), std::move(tags));
  };
  deps.lastError = [&forum] { return forum.lastError(); };
  deps.isCurrentUserAdmin = [&admin] { return admin.isCurrentUserAdmin(); };
  return deps;
}

}  // namespace

Gtk::Widget* makeNewPostScreen(ForumsContext& forums, const AlmanixContext& almanix,
                               const ForumCategory& category) {
  return Gtk::make_managed<CreatePostScreen>(
      std::make_unique<CreatePostModel>(category, editorDependencies(forums)), almanix);
}

Gtk::Widget* makeEditPostScreen(ForumsContext& forums, const AlmanixContext& almanix,
                                const ForumPost& post) {
  return Gtk::make_managed<CreatePostScreen>(
      std::make_unique<CreatePostModel>(post, editorDependencies(forums)), almanix);
}

}  // namespace ov
