#pragma once

namespace Gtk {
class Widget;
}

namespace ov {

struct AlmanixContext;
struct ForumsContext;
class ForumCategory;
class ForumPost;

// The post editor on the forum services, as a managed widget to push; it is popped with true
// once the post is published or saved.
Gtk::Widget* makeNewPostScreen(ForumsContext& forums, const AlmanixContext& almanix,
                               const ForumCategory& category);
Gtk::Widget* makeEditPostScreen(ForumsContext& forums, const AlmanixContext& almanix,
                                const ForumPost& post);

}  // namespace ov
