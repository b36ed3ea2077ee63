#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <string>

#include "app/forums/profile/forum_profile_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// The public forum profile of the author of a post or comment: name, membership
// times, counts and recent posts, each of which opens in the post screen
// (`postScreen`; empty: not opened).
class ForumProfileScreen : public Gtk::Box {
 public:
  ForumProfileScreen(bool isPost, std::string targetId, std::string fallbackName,
                     ForumProfileModel::Dependencies dependencies,
                     std::function<Gtk::Widget*(const ForumPost& post)> postScreen);

  ForumProfileModel& model() { return *model_; }

 private:
  void queueRender();
  void render();
  Gtk::Widget& headerCard(const ForumProfile& profile);
  Gtk::Widget& recentPostCard(const ForumProfilePost& post);

  std::function<Gtk::Widget*(const ForumPost&)> postScreen_;
  std::unique_ptr<ForumProfileModel> model_;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  Gtk::Box errorBox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 720};
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 12};
  bool renderQueued_ = false;
};

}  // namespace ov
