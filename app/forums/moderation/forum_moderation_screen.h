#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/stack.h>

#include <array>
#include <functional>
#include <memory>

#include "app/forums/moderation/forum_moderation_model.h"
#include "ui/app_bar.h"

namespace ov {

// The moderators' forum queue: open reports, removed content and restrictions in three tabs,
// with the actions on each and a rename of any member. `postScreen` makes the post screen for
// "Open post"; empty: posts are not opened.
class ForumModerationScreen : public Gtk::Box {
 public:
  ForumModerationScreen(std::unique_ptr<ForumModerationModel> model,
                        std::function<Gtk::Widget*(const ForumPost& post)> postScreen);

  ForumModerationModel& model() { return *model_; }
  Gtk::Notebook& tabs() { return tabs_; }

 private:
  void render();
  void renderToolbar();
  void fillTab(int index, const std::vector<json::Json>& items, const char* emptyText,
               Gtk::Widget& (ForumModerationScreen::*card)(const json::Json&));
  Gtk::Widget& reportCard(const json::Json& report);
  Gtk::Widget& removedCard(const json::Json& item);
  Gtk::Widget& restrictionCard(const json::Json& restriction);
  Gtk::Button& actionButton(const std::string& label, bool alwaysEnabled,
                            std::function<void()> onClick);
  // The confirmation with an optional note; `onConfirm` gets the note (possibly empty).
  void confirm(const std::string& message, const std::string& confirmLabel,
               const std::string& title, std::function<void(std::string note)> onConfirm);
  void confirmRemove(const json::Json& report);
  void confirmDismiss(const json::Json& report);
  void confirmRestrict(const json::Json& report, const RestrictionChoice& choice);
  void changeMemberName();
  void showNotice(const ForumQueueNotice& notice);

  std::unique_ptr<ForumModerationModel> model_;
  std::function<Gtk::Widget*(const ForumPost&)> postScreen_;
  ui::AppBar appBar_{"Forum Moderation"};
  Gtk::Stack body_;
  Gtk::Label denied_{"Moderators only"};
  Gtk::Notebook tabs_;
  std::array<Gtk::Box*, 3> lists_{};
  std::array<Gtk::Label*, 3> tabLabels_{};
  // Buttons that the busy guard turns off while an action runs.
  std::vector<Gtk::Widget*> actionButtons_;
  bool toolbarShown_ = false;
  bool wasLoading_ = true;
};

}  // namespace ov
