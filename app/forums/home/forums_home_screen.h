#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/forums/home/forums_home_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

// What the forums home screen opens. The terms screen answers true through the navigator when
// the member accepted or renamed; an empty route opens nothing.
struct ForumsHomeRoutes {
  std::function<Gtk::Widget*(const ForumCategory& category)> categoryScreen;
  std::function<Gtk::Widget*(const ForumTermsArguments& arguments)> termsScreen;
};

// The entry of the forums: the terms check, then the categories with the privacy notice and the
// member's forum name in the title bar.
class ForumsHomeScreen : public Gtk::Box {
 public:
  ForumsHomeScreen(ForumsHomeModel::Dependencies dependencies, ForumsHomeRoutes routes);

  ForumsHomeModel& model() { return *model_; }

 private:
  void queueRender();
  void render();
  void renderList();
  void renderNameButton();
  Gtk::Widget& privacyBanner();
  Gtk::Widget& categoryCard(const ForumCategory& category);
  void openCategory(const ForumCategory& category);
  void openPendingTerms();
  void openTerms(const ForumTermsArguments& arguments);
  void changeForumName();
  void showMessage(const std::string& text);

  ForumsHomeRoutes routes_;
  std::unique_ptr<ForumsHomeModel> model_;
  ui::AppBar appBar_{"Forums"};
  Gtk::Button nameButton_;
  Gtk::Stack body_;
  Gtk::Box errorBox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 900};
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 12};
  std::optional<ForumTermsArguments> pendingTerms_;
  bool renderQueued_ = false;
};

}  // namespace ov
