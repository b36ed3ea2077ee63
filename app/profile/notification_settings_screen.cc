/*
 * Draws the state of NotificationSettingsModel and passes the user's input back to it. A switch or
 * a picked time calls a model setter, the model signals the change, and render discards the rows
 * in column_ and builds them anew from the state. The app bar is handled apart by renderActions,
 * which swaps Save for a spinner while a save runs. The outcome arrives by a second signal and is
 * shown as a snackbar.
 */
#include "app/profile/notification_settings_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/switch.h>
#include <gtkmm/window.h>

#include "app/profile/profile_page_layout.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/snackbar_host.h"
#include "ui/time_picker.h"

namespace ov {

namespace {

// One setting: an icon, its title over a line that explains it, and a switch named by the title.
Gtk::Widget& switchRow(const std::string& icon, ui::Rgba iconColour, const std::string& title,
                       const std::string& line, bool on, bool enabled,
                       std::function<void(bool)> onChanged) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 24, enabled ? iconColour : ui::palette::kGrey),
                  Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label& titleLabel = styledLabel(title, "font-weight: bold;");
  texts->pack_start(titleLabel, Gtk::PACK_SHRINK);
  texts->pack_start(styledLabel(line, "color: #546E7A; font-size: 13px;"), Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* toggle = Gtk::make_managed<Gtk::Switch>();
  // Set before the handler is connected, because the active property also notifies when code
  // changes it. Connected first, drawing a row that is on would call the model, which would ask
  // for another redraw.
  toggle->set_active(on);
  toggle->set_sensitive(enabled);
  toggle->set_valign(Gtk::ALIGN_CENTER);
  ui::linkLabel(titleLabel, *toggle);
  // render looks for this name when it gives the focus back, so titles must differ within the
  // page.
  ui::setAccessibleName(*toggle, title);
  toggle->property_active().signal_changed().connect(
      [toggle, onChanged = std::move(onChanged)] { onChanged(toggle->get_active()); });
  row->pack_start(*toggle, Gtk::PACK_SHRINK);
  return *row;
}

// Packs a card with a heading into column and returns the box inside it, where the caller adds its
// rows below the heading.
Gtk::Box& section(Gtk::Box& column, const std::string& icon, const std::string& title) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head->pack_start(*Gtk::make_managed<ui::Icon>(icon, 20, ui::palette::kTeal), Gtk::PACK_SHRINK);
  head->pack_start(styledLabel(title, "font-weight: bold; font-size: 16px; color: #008080;"),
                   Gtk::PACK_SHRINK);
  box->pack_start(*head, Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<ui::Card>(*box, ui::CardStyle{.radius = 12}),
                    Gtk::PACK_SHRINK);
  return *box;
}

}  // namespace

NotificationSettingsScreen::NotificationSettingsScreen(NotificationService& service)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), model_(service) {
  set_name("notification-settings-screen");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  layOutProfilePage(body_, scroller_, bounded_, column_, 16);
  // Shown before the page is chosen: a Gtk::Stack switches only to a child that is itself visible.
  show_all();
  body_.set_visible_child("loading");
  // track_obj ties the slots to this widget, so they are dropped when it is destroyed. Both are
  // connected before start, so that the end of the first read cannot go unnoticed.
  model_.signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  model_.signal_saved().connect(sigc::track_obj(
      [this](NotificationSettingsModel::Outcome outcome) { saved(outcome); }, *this));
  renderActions();
  model_.start();
}

// Rebuilds the action only on the first call and when saving starts or ends. Otherwise the same
// Save button stays and only its sensitivity follows canSave, as when loading ends or a switch is
// toggled.
void NotificationSettingsScreen::renderActions() {
  const auto& state = model_.state();
  if (built_ && savingShown_ == state.saving) {
    if (saveButton_ != nullptr)
      saveButton_->set_sensitive(state.canSave());
    return;
  }
  built_ = true;
  savingShown_ = state.saving;
  // Cleared along with the actions, so that it does not go on pointing at a button taken off the
  // bar.
  saveButton_ = nullptr;
  appBar_.clearActions();
  if (state.saving) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    ui::setAccessibleName(*spinner, "Saving");
    appBar_.addActionWidget(*spinner);
  } else {
    auto* save = Gtk::make_managed<Gtk::Button>("Save");
    save->set_name("notification-save");
    save->set_sensitive(state.canSave());
    save->signal_clicked().connect([this] { model_.save(); });
    appBar_.addActionWidget(*save);
    saveButton_ = save;
  }
}

void NotificationSettingsScreen::render() {
  const auto& s = model_.state();
  renderActions();
  // The rows wait for the read to end, so that defaults do not appear first and then jump to the
  // stored values.
  if (s.loading) {
    body_.set_visible_child("loading");
    return;
  }
  Gtk::Widget* focused = nullptr;
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
    focused = window->get_focus();
  // Kept as text because the focused widget may be among the rows discarded next; its replacement
  // is found by this name at the end.
  std::string focusedName = focused ? ui::accessibleName(*focused) : "";
  // get_children returns a separate list, so removing children does not upset the loop.
  for (Gtk::Widget* child : column_.get_children())
    ui::discardChild(column_, *child);

  // While mute all is on, the other switches are drawn off and disabled, but their values stay in
  // the model: New Messages left on shows as off, and is on again once mute all is switched off.
  const bool others = s.othersEnabled();
  // This row is always enabled, since it is the way to get the other switches back.
  auto* muteCard = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  muteCard->pack_start(switchRow(s.muteAll ? "notifications_off" : "notifications_off_outlined",
                                 s.muteAll ? ui::palette::kRed : ui::palette::kGrey,
                                 "Mute All Notifications", "Disable all chat notifications",
                                 s.muteAll, true, [this](bool on) { model_.setMuteAll(on); }),
                       Gtk::PACK_SHRINK);
  column_.pack_start(*Gtk::make_managed<ui::Card>(*muteCard, ui::CardStyle{.radius = 12}),
                     Gtk::PACK_SHRINK);

  Gtk::Box& messages = section(column_, "chat", "Message Notifications");
  messages.pack_start(
      switchRow("message", ui::palette::kTeal, "New Messages", "Get notified for all new messages",
                others && s.newMessages, others, [this](bool on) { model_.setNewMessages(on); }),
      Gtk::PACK_SHRINK);
  messages.pack_start(switchRow("alternate_email", ui::palette::kTeal, "@Mentions",
                                "Get notified when someone mentions you", others && s.mentions,
                                others, [this](bool on) { model_.setMentions(on); }),
                      Gtk::PACK_SHRINK);

  Gtk::Box& presence = section(column_, "people", "Presence Notifications");
  presence.pack_start(switchRow("circle", ui::Rgba::fromArgb(0xFF43A047), "Online Status",
                                "Notify when group members come online", others && s.presenceOnline,
                                others, [this](bool on) { model_.setPresenceOnline(on); }),
                      Gtk::PACK_SHRINK);
  presence.pack_start(switchRow("radio_button_unchecked", ui::palette::kGrey, "Offline Status",
                                "Notify when group members go offline", others && s.presenceOffline,
                                others, [this](bool on) { model_.setPresenceOffline(on); }),
                      Gtk::PACK_SHRINK);

  Gtk::Box& quiet = section(column_, "bedtime", "Quiet Hours");
  quiet.pack_start(switchRow("schedule", ui::palette::kTeal, "Enable Quiet Hours",
                             "Silence notifications during set hours", others && s.quietHours,
                             others, [this](bool on) { model_.setQuietHours(on); }),
                   Gtk::PACK_SHRINK);
  // Hiding the rows does not clear the times; the model keeps them, and save writes them even with
  // quiet hours off.
  if (s.showsTimes()) {
    auto timeRow = [this](const std::string& title, const std::string& line, TimeOfDay time,
                          bool isStart) {
      auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
      auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      Gtk::Label& titleLabel = styledLabel(title, "font-weight: bold;");
      texts->pack_start(titleLabel, Gtk::PACK_SHRINK);
      texts->pack_start(styledLabel(line, "color: #546E7A; font-size: 13px;"), Gtk::PACK_SHRINK);
      row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
      auto* button = Gtk::make_managed<Gtk::Button>(shownTimeText(time));
      button->set_valign(Gtk::ALIGN_CENTER);
      ui::linkLabel(titleLabel, *button);
      // After the link, which names the button by its title alone.
      ui::setAccessibleName(*button, title + " " + shownTimeText(time));
      // The time is captured by value as the picker's starting point. A new choice makes the model
      // signal a change, and render then replaces this button with one that holds the new time.
      button->signal_clicked().connect([this, button, time, isStart] {
        // Two TimeOfDay types meet here, the picker's in ui and the model's in ov, so hour and
        // minute are copied across in both directions.
        ui::showTimePicker(*button, ui::TimeOfDay{time.hour, time.minute},
                           [this, isStart](std::optional<ui::TimeOfDay> picked) {
                             if (!picked)
                               return;
                             const TimeOfDay chosen{picked->hour, picked->minute};
                             if (isStart)
                               model_.setStart(chosen);
                             else
                               model_.setEnd(chosen);
                           });
      });
      row->pack_start(*button, Gtk::PACK_SHRINK);
      return row;
    };
    quiet.pack_start(*timeRow("Start Time", "Notifications muted from this time", s.start, true),
                     Gtk::PACK_SHRINK);
    quiet.pack_start(*timeRow("End Time", "Notifications resume at this time", s.end, false),
                     Gtk::PACK_SHRINK);
  }
  auto* note = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  note->pack_start(*Gtk::make_managed<ui::Icon>("info_outline", 20, ui::palette::kTextGrey),
                   Gtk::PACK_SHRINK);
  note->pack_start(
      styledLabel("You can also mute specific groups from the group chat menu.", "color: #546E7A;"),
      Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(*note, Gtk::PACK_SHRINK);
  // Newly made widgets start hidden, so each redraw has to show them.
  column_.show_all();
  body_.set_visible_child("content");
  // The control that had the focus keeps it across the redraw.
  if (!focusedName.empty()) {
    // Searches depth first and stops at the first focusable widget with the name. After @Mentions
    // is toggled, the old switch is gone and the new one with the same title takes the focus. The
    // std::function lets the lambda call itself.
    std::function<bool(Gtk::Widget&)> refocus = [&](Gtk::Widget& widget) {
      if (widget.get_can_focus() && ui::accessibleName(widget) == focusedName) {
        widget.grab_focus();
        return true;
      }
      if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
        for (Gtk::Widget* child : container->get_children()) {
          if (refocus(*child))
            return true;
        }
      }
      return false;
    };
    refocus(column_);
  }
}

// After a save that was sent, the model signals the change first, so Save is back in the bar by
// the time the message appears. If no snackbar host is found from this widget, the outcome is not
// shown.
void NotificationSettingsScreen::saved(NotificationSettingsModel::Outcome outcome) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr)
    return;
  switch (outcome) {
    case NotificationSettingsModel::Outcome::saved:
      host->show(
          ui::Snackbar{.text = "Notification settings saved", .background = ui::palette::kTeal});
      break;
    case NotificationSettingsModel::Outcome::failed:
      host->show(ui::Snackbar{.text = "Failed to save settings", .background = ui::palette::kRed});
      break;
    case NotificationSettingsModel::Outcome::notSignedIn:
      host->show("User not logged in");
      break;
  }
}

}  // namespace ov
