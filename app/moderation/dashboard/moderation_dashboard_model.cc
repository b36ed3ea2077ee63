#include "app/moderation/dashboard/moderation_dashboard_model.h"

#include <set>

#include "app/l10n/lookup_app_localizations.h"
#include "app/moderation/dashboard/moderation_labels.h"
#include "app/services/failure_text.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {

namespace {

using Tone = DashboardNotice::Tone;

// The dashboard's texts are English.
std::string exceptionText(const std::exception& e) {
  return ov::exceptionText(e, sharedAppLocalizations("en"));
}

}  // namespace

std::string ModerationDashboardState::groupLabel(const std::string& groupId) const {
  auto it = groupNames.find(groupId);
  return it == groupNames.end() ? groupId : it->second;
}

ModerationDashboardModel::ModerationDashboardModel(Dependencies dependencies)
    : deps_(std::move(dependencies)) {}

void ModerationDashboardModel::notify(std::string text, Tone tone, std::chrono::seconds duration) {
  notice_.emit(DashboardNotice{std::move(text), tone, duration});
}

void ModerationDashboardModel::start() {
  scope_.spawn(checkAdminAndFetch());
}
void ModerationDashboardModel::refresh() {
  scope_.spawn(fetchEvents());
}

void ModerationDashboardModel::applyFilter(ModerationService::EventFilter filter) {
  state_.filter = std::move(filter);
  scope_.spawn(fetchEvents());
}

void ModerationDashboardModel::executeAction(ModerationEvent event, std::string action,
                                             std::string notes) {
  scope_.spawn(executeActionTask(std::move(event), std::move(action), std::move(notes)));
}

void ModerationDashboardModel::dismissEvent(ModerationEvent event) {
  scope_.spawn(dismissEventTask(std::move(event)));
}

void ModerationDashboardModel::deleteMessage(ModerationEvent event) {
  scope_.spawn(deleteMessageTask(std::move(event)));
}

void ModerationDashboardModel::revokeAction(ModerationEvent event, std::string reason) {
  scope_.spawn(revokeActionTask(std::move(event), std::move(reason)));
}

async::Task<void> ModerationDashboardModel::checkAdminAndFetch() {
  bool checked = false;
  try {
    auto reading = deps_.userEmail();
    std::optional<std::string> email = co_await reading;
    if (!email)
      throw std::runtime_error("No email attribute");
    state_.currentUserEmail = email;
    checked = true;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error checking admin status: ") + e.what());
  }
  if (checked) {
    auto asking = deps_.moderation->isCurrentUserAdmin();
    state_.isAdmin = co_await asking;
    if (state_.isAdmin) {
      auto fetching = fetchEvents();
      co_await fetching;
    }
  }
  state_.loading = false;
  changed_.emit();
}

async::Task<void> ModerationDashboardModel::fetchEvents() {
  state_.loading = true;
  changed_.emit();
  try {
    auto fetching = deps_.moderation->fetchPendingEvents(state_.filter);
    std::vector<ModerationEvent> events = co_await fetching;
    std::map<std::string, std::string> names;
    std::set<std::string> asked;
    for (const ModerationEvent& event : events) {
      const std::string& groupId = event.groupId();
      if (!asked.insert(groupId).second)
        continue;
      try {
        auto reading = deps_.groupName(groupId);
        std::optional<std::string> name = co_await reading;
        if (name)
          names[groupId] = *name;
      } catch (const std::exception& e) {
        async::rethrowIfCancelled();
        log::debugOnly("Error fetching group " + groupId + ": " + e.what());
      }
    }
    state_.events = std::move(events);
    state_.groupNames = std::move(names);
    state_.loading = false;
    changed_.emit();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error fetching events: ") + e.what());
    state_.loading = false;
    changed_.emit();
    notify("Error loading events: " + exceptionText(e), Tone::red);
  }
}

async::Task<void> ModerationDashboardModel::executeActionTask(ModerationEvent event,
                                                              std::string action,
                                                              std::string notes) {
  try {
    auto acting = deps_.moderation->takeAction(
        action, event, notes.empty() ? std::nullopt : std::optional(notes), reviewer());
    co_await acting;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error executing action: ") + e.what());
    notify("Failed to execute action: " + exceptionText(e), Tone::red);
    co_return;
  }
  auto reloading = fetchEvents();
  co_await reloading;
  notify("Action \"" + action + "\" recorded for user " + formatUserId(event.userId()), Tone::teal);
}

async::Task<void> ModerationDashboardModel::dismissEventTask(ModerationEvent event) {
  try {
    auto dismissing = deps_.moderation->dismissEvent(event, reviewer());
    co_await dismissing;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error dismissing event: ") + e.what());
    notify("Failed to dismiss event: " + exceptionText(e), Tone::red);
    co_return;
  }
  auto reloading = fetchEvents();
  co_await reloading;
  notify("Event dismissed", Tone::teal);
}

// A refused delete is a failure and leaves the event pending; a message that is already gone
// counts as deleted.
async::Task<void> ModerationDashboardModel::deleteMessageTask(ModerationEvent event) {
  try {
    auto deleting = deps_.deleteMessage(event.messageId());
    co_await deleting;
    auto acting = deps_.moderation->takeAction("message_deleted", event,
                                               std::string("Message deleted by admin"), reviewer());
    co_await acting;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error deleting message: ") + e.what());
    notify("Failed to delete message: " + exceptionText(e), Tone::red);
    co_return;
  }
  auto reloading = fetchEvents();
  co_await reloading;
  notify("Message deleted and event resolved", Tone::teal);
}

async::Task<void> ModerationDashboardModel::revokeActionTask(ModerationEvent event,
                                                             std::string reason) {
  const std::string oldAction = event.actionTaken().value_or("");
  try {
    auto revoking = deps_.moderation->revokeAction(
        event, reason.empty() ? std::nullopt : std::optional(reason), reviewer());
    co_await revoking;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error revoking action: ") + e.what());
    notify("Failed to revoke action: " + exceptionText(e), Tone::red);
    co_return;
  }
  auto reloading = fetchEvents();
  co_await reloading;
  notify(actionDisplayName(oldAction) + " revoked for " + formatUserId(event.userId()),
         Tone::green);
}

}  // namespace ov
