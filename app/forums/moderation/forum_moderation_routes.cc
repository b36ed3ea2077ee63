/*
 * Connects the forum moderation queue to its services and builds its screen. One function wraps
 * the three services in the callbacks that the model works with, so the model itself never names a
 * service type. The other feeds those callbacks to a new model and hands the model to a new
 * screen. The callbacks hold plain references, so the services have to outlive every model built
 * from them.
 */
#include "app/forums/moderation/forum_moderation_routes.h"

#include "app/forums/moderation/forum_moderation_screen.h"
#include "app/forums/services/forums_context.h"

namespace ov {

ForumModerationModel::Dependencies forumQueueDependencies(ForumModerationService& queue,
                                                          ForumService& forum,
                                                          ModerationService& admin) {
  // Each callback takes its arguments by value and moves them on, so the caller's copies need not
  // live until the returned task finishes.
  ForumModerationModel::Dependencies deps;
  deps.isCurrentUserAdmin = [&admin] { return admin.isCurrentUserAdmin(); };
  deps.fetchReports = [&queue] { return queue.fetchReports(); };
  deps.fetchRemoved = [&queue] { return queue.fetchRemoved(); };
  deps.fetchRestrictions = [&queue] { return queue.fetchRestrictions(); };
  deps.memberNames = [&queue](std::vector<json::Json> ids) {
    return queue.memberNames(std::move(ids));
  };
  deps.removeContent = [&queue](std::optional<std::string> reason, std::string targetId,
                                std::string targetType) {
    return queue.removeContent(std::move(reason), std::move(targetId), std::move(targetType));
  };
  deps.restoreContent = [&queue](std::string targetId, std::string targetType) {
    return queue.restoreContent(std::move(targetId), std::move(targetType));
  };
  deps.restrictForReport = [&queue](json::Json report, std::string shownName,
                                    std::optional<std::chrono::seconds> duration,
                                    std::optional<std::string> note) {
    return queue.restrictForReport(std::move(report), std::move(shownName), duration,
                                   std::move(note));
  };
  deps.liftRestriction = [&queue](std::string memberId) {
    return queue.liftRestriction(std::move(memberId));
  };
  deps.closeReport = [&queue](std::string reportId, std::optional<std::string> notes,
                              std::string reviewStatus, std::optional<std::string> actionTaken) {
    return queue.closeReport(std::move(reportId), std::move(notes), std::move(reviewStatus),
                             std::move(actionTaken));
  };
  deps.setMemberName = [&queue](std::string currentName, std::string newName) {
    return queue.setMemberName(std::move(currentName), std::move(newName));
  };
  // Has to come from the same service as the writes above, because a write only answers false and
  // leaves its reason there.
  deps.lastError = [&queue] { return queue.lastError(); };
  deps.getPost = [&forum](std::string postId) { return forum.getPost(std::move(postId), true); };
  return deps;
}

// The screen owns the model, and its constructor already starts the first load, so calling this
// costs service reads even before the widget is pushed. The result needs a container to take
// ownership of it.
Gtk::Widget* makeForumModerationScreen(
    ForumsContext& forums, std::function<Gtk::Widget*(const ForumPost& post)> postScreen) {
  return Gtk::make_managed<ForumModerationScreen>(
      std::make_unique<ForumModerationModel>(
          forumQueueDependencies(forums.moderation, forums.forum, forums.admin)),
      std::move(postScreen));
}

}  // namespace ov
