#pragma once

#include <string>

namespace Gtk {
class Widget;
}

namespace ov {

struct AppServices;
struct ForumsContext;
class ForumCategory;
class ForumPost;

// The forum screens on the application's services and the forum services, as managed widgets to
// push. The terms screen and the editor come from the hooks in `forums.screens`.
Gtk::Widget* makeForumsHomeScreen(AppServices& services, ForumsContext& forums);
Gtk::Widget* makeForumCategoryScreen(AppServices& services, ForumsContext& forums,
                                     const ForumCategory& category);
Gtk::Widget* makeForumPostScreen(AppServices& services, ForumsContext& forums,
                                 const ForumPost& post);
Gtk::Widget* makeForumProfileScreen(AppServices& services, ForumsContext& forums, bool isPost,
                                    const std::string& name, const std::string& targetId);

}  // namespace ov
