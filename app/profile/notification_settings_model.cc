/*
 * Holds the settings being edited and moves them between the service and the screen. start reads
 * the record into state_, the setters change single fields, and save lays the edited fields over
 * the record last read or saved and sends the result. changed_ tells listeners to look at state_
 * again, while saved_ reports how a save ended, or that no user id was known.
 */
#include "app/profile/notification_settings_model.h"

namespace ov {

NotificationSettingsModel::NotificationSettingsModel(NotificationService& service)
    : service_(service) {}

void NotificationSettingsModel::start() {
  scope_.spawn(load());
}

async::Task<void> NotificationSettingsModel::load() {
  auto reading = service_.getPreferences();
  const std::optional<NotificationPreference> record = co_await reading;
  // With no record the defaults from State stay, and loading still ends.
  if (record) {
    state_.loaded = record;
    state_.newMessages = record->newMessages();
    state_.mentions = record->mentions();
    state_.presenceOnline = record->presenceOnline();
    state_.presenceOffline = record->presenceOffline();
    state_.muteAll = record->muteAll();
    state_.quietHours = record->quietHoursEnabled();
    // A missing time keeps its default, 22:00 for the start and 07:00 for the end.
    if (record->quietHoursStart())
      state_.start = parseStoredTime(*record->quietHoursStart());
    if (record->quietHoursEnd())
      state_.end = parseStoredTime(*record->quietHoursEnd());
  }
  state_.loading = false;
  changed_.emit();
}

// needsOthers refuses the change while mute all is on; setMuteAll passes false, or mute all could
// not be switched off again.
void NotificationSettingsModel::set(bool& field, bool on, bool needsOthers) {
  if (needsOthers && !state_.othersEnabled())
    return;
  field = on;
  changed_.emit();
}

void NotificationSettingsModel::setNewMessages(bool on) {
  set(state_.newMessages, on, true);
}
void NotificationSettingsModel::setMentions(bool on) {
  set(state_.mentions, on, true);
}
void NotificationSettingsModel::setPresenceOnline(bool on) {
  set(state_.presenceOnline, on, true);
}
void NotificationSettingsModel::setPresenceOffline(bool on) {
  set(state_.presenceOffline, on, true);
}
void NotificationSettingsModel::setMuteAll(bool on) {
  set(state_.muteAll, on, false);
}
void NotificationSettingsModel::setQuietHours(bool on) {
  set(state_.quietHours, on, true);
}

void NotificationSettingsModel::setStart(TimeOfDay time) {
  state_.start = time;
  changed_.emit();
}

void NotificationSettingsModel::setEnd(TimeOfDay time) {
  state_.end = time;
  changed_.emit();
}

void NotificationSettingsModel::save() {
  if (!state_.canSave())
    return;
  std::optional<NotificationPreference> base = state_.loaded;
  if (!base) {
    if (!service_.currentUserId()) {
      saved_.emit(Outcome::notSignedIn);
      return;
    }
    base = NotificationPreference(*service_.currentUserId());
  }
  // Built on the base record so that what is not named here, such as the muted groups, is carried
  // over.
  NotificationPreference record = base->copyWith({
      .newMessages = state_.newMessages,
      .mentions = state_.mentions,
      .presenceOnline = state_.presenceOnline,
      .presenceOffline = state_.presenceOffline,
      .muteAll = state_.muteAll,
      .quietHoursEnabled = state_.quietHours,
      .quietHoursStart = storedTimeText(state_.start),
      .quietHoursEnd = storedTimeText(state_.end),
  });
  // Set before the task is spawned, so that canSave refuses a second save until write clears it.
  state_.saving = true;
  changed_.emit();
  scope_.spawn(write(std::move(record)));
}

async::Task<void> NotificationSettingsModel::write(NotificationPreference record) {
  // Passed as a copy, because the record becomes the base of the next save when this one succeeds.
  auto saving = service_.updatePreferences(record);
  const bool ok = co_await saving;
  if (ok)
    state_.loaded = std::move(record);
  state_.saving = false;
  changed_.emit();
  saved_.emit(ok ? Outcome::saved : Outcome::failed);
}

}  // namespace ov
