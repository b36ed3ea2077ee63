#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/moderation/dashboard/moderation_dashboard_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// The administrators' chat moderation page: events by filter, opened as cards, with decisions.
// `forumQueue` makes the forum moderation queue for the "Forum" button; none: no button.
class ModerationDashboardScreen : public Gtk::Box {
 public:
  ModerationDashboardScreen(ModerationDashboardModel::Dependencies dependencies,
                            std::function<Gtk::Widget*()> forumQueue);

  ModerationDashboardModel& model() { return *model_; }

 private:
  void render();
  void renderToolbar();
  void showNotice(const DashboardNotice& notice);
  Gtk::Widget& eventCard(const ModerationEvent& event);
  Gtk::Widget& details(const ModerationEvent& event);
  Gtk::Widget& actionDisplay(const std::string& action);
  void showFilterDialog();
  void showActionDialog(const ModerationEvent& event);
  void showRevokeDialog(const ModerationEvent& event);
  void confirmDismiss(const ModerationEvent& event);
  void confirmDelete(const ModerationEvent& event);

  std::function<Gtk::Widget*()> forumQueue_;
  std::unique_ptr<ModerationDashboardModel> model_;
  ui::AppBar appBar_{"Moderation Dashboard"};
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 12};
  std::set<std::string> opened_;  // ids of the cards shown open
  bool toolbarShown_ = false;
  async::TaskScope scope_{"ModerationDashboardScreen"};
};

}  // namespace ov
