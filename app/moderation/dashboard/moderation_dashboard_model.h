#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/models/moderation_event.h"
#include "app/moderation/services/moderation_service.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct ModerationDashboardState {
  bool loading = true;
  bool isAdmin = false;
  std::optional<std::string> currentUserEmail;
  std::vector<ModerationEvent> events;
  std::map<std::string, std::string> groupNames;
  ModerationService::EventFilter filter{.reviewStatus = ModerationEventReviewStatus::pending};

  // The group's name, or its id when none is known.
  std::string groupLabel(const std::string& groupId) const;
};

// A transient message of the dashboard.
struct DashboardNotice {
  enum class Tone { plain, teal, green, red };
  std::string text;
  Tone tone = Tone::plain;
  std::chrono::seconds duration{4};
  bool operator==(const DashboardNotice&) const = default;
};

// What deleting an event's message found.
enum class MessageDeletion { deleted, alreadyGone };

// The administrators' moderation dashboard: the role check, the filtered event list with group
// names, and the decisions on events (actions, dismissal, message deletion, revocation).
class ModerationDashboardModel {
 public:
  struct Dependencies {
    ModerationService* moderation = nullptr;
    // The first "email" attribute as the cloud client returns it; none without one; throws when
    // the attributes cannot be read.
    std::function<async::Task<std::optional<std::string>>()> userEmail;
    // The name of a chat group, none when it has no record; throws when it cannot be read.
    std::function<async::Task<std::optional<std::string>>(std::string groupId)> groupName;
    // Deletes a chat message; throws when the back end refuses.
    std::function<async::Task<MessageDeletion>(std::string messageId)> deleteMessage;
  };

  explicit ModerationDashboardModel(Dependencies dependencies);
  ModerationDashboardModel(const ModerationDashboardModel&) = delete;
  ModerationDashboardModel& operator=(const ModerationDashboardModel&) = delete;

  const ModerationDashboardState& state() const { return state_; }
  sigc::signal<void()>& signalChanged() { return changed_; }
  sigc::signal<void(const DashboardNotice&)>& signalNotice() { return notice_; }

  void start();
  void refresh();
  void applyFilter(ModerationService::EventFilter filter);
  void executeAction(ModerationEvent event, std::string action, std::string notes);
  void dismissEvent(ModerationEvent event);
  void deleteMessage(ModerationEvent event);
  void revokeAction(ModerationEvent event, std::string reason);

  // The steps behind the commands, awaited by tests.
  async::Task<void> checkAdminAndFetch();
  async::Task<void> fetchEvents();
  async::Task<void> executeActionTask(ModerationEvent event, std::string action, std::string notes);
  async::Task<void> dismissEventTask(ModerationEvent event);
  async::Task<void> deleteMessageTask(ModerationEvent event);
  async::Task<void> revokeActionTask(ModerationEvent event, std::string reason);

  // The reviewer recorded with every decision.
  std::string reviewer() const { return state_.currentUserEmail.value_or(""); }

 private:
  void notify(std::string text, DashboardNotice::Tone tone,
              std::chrono::seconds duration = std::chrono::seconds(4));

  Dependencies deps_;
  ModerationDashboardState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const DashboardNotice&)> notice_;
  async::TaskScope scope_{"ModerationDashboard"};
};

}  // namespace ov
