#pragma once

#include <sigc++/signal.h>

#include <optional>
#include <string>

#include "app/models/notification_preference.h"
#include "app/profile/notification_service.h"
#include "app/profile/notification_times.h"
#include "platform/async/task_scope.h"

namespace ov {

// The notification settings screen's state and commands, without widgets. Changes stay on the
// screen until save(), which is refused while the record is still being read, so that a save
// never replaces a stored record (and its muted groups) that has not arrived yet.
class NotificationSettingsModel {
 public:
  struct State {
    std::optional<NotificationPreference> loaded;
    bool loading = true;
    bool saving = false;
    bool newMessages = true;
    bool mentions = true;
    bool presenceOnline = false;
    bool presenceOffline = false;
    bool muteAll = false;
    bool quietHours = false;
    TimeOfDay start{22, 0};
    TimeOfDay end{7, 0};

    bool canSave() const { return !loading && !saving; }
    // The five switches other than mute all are shown off and cannot be changed while it is on.
    bool othersEnabled() const { return !muteAll; }
    bool showsTimes() const { return quietHours && !muteAll; }
  };

  enum class Outcome { saved, failed, notSignedIn };

  explicit NotificationSettingsModel(NotificationService& service);

  const State& state() const { return state_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(Outcome)>& signal_saved() { return saved_; }

  void start();
  void setNewMessages(bool on);
  void setMentions(bool on);
  void setPresenceOnline(bool on);
  void setPresenceOffline(bool on);
  void setMuteAll(bool on);
  void setQuietHours(bool on);
  void setStart(TimeOfDay time);
  void setEnd(TimeOfDay time);
  void save();

 private:
  async::Task<void> load();
  async::Task<void> write(NotificationPreference record);
  void set(bool& field, bool on, bool needsOthers);

  NotificationService& service_;
  State state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(Outcome)> saved_;
  async::TaskScope scope_{"NotificationSettings"};
};

}  // namespace ov
