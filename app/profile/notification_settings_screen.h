/*
 * Declares the widget that draws a NotificationSettingsModel, which it holds by value so that both
 * share one lifetime.
 */
#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <memory>

#include "app/profile/notification_settings_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// The user's chat notification preferences: switches, quiet hours and Save.
class NotificationSettingsScreen : public Gtk::Box {
 public:
  explicit NotificationSettingsScreen(NotificationService& service);

  NotificationSettingsModel& model() { return model_; }

 private:
  void render();
  void renderActions();
  void saved(NotificationSettingsModel::Outcome outcome);

  NotificationSettingsModel model_;
  ui::AppBar appBar_{"Notification Settings"};
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 720};
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 16};
  // Null while the app bar shows the spinner; set again by renderActions when it adds a new Save
  // button.
  Gtk::Button* saveButton_ = nullptr;
  // The saving state the app bar was last built for; it counts only once built_ is true.
  bool savingShown_ = false;
  bool built_ = false;
};

}  // namespace ov
