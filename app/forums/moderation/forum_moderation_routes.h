#pragma once

#include <functional>

#include "app/forums/moderation/forum_moderation_model.h"

namespace Gtk {
class Widget;
}

namespace ov {

struct ForumsContext;
class ForumModerationService;
class ForumService;
class ModerationService;

// The queue's view-model on the forum moderation service, the forum service (fresh post reads)
// and the administrator check.
ForumModerationModel::Dependencies forumQueueDependencies(ForumModerationService& queue,
                                                          ForumService& forum,
                                                          ModerationService& admin);

// The moderators' forum queue on the forum services, as a managed widget to push. `postScreen`
// makes the post screen that "Open post" pushes; empty: posts are not opened.
Gtk::Widget* makeForumModerationScreen(
    ForumsContext& forums, std::function<Gtk::Widget*(const ForumPost& post)> postScreen);

}  // namespace ov
