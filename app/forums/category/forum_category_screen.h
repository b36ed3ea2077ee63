#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/forums/category/forum_category_model.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"
#include "ui/floating_button.h"

namespace ov {

// What the category screen opens. The post screen answers through the navigator
// with the tag to filter by (a std::string) or nothing; the editor answers true
// once it published. An empty route opens nothing; without an editor there is
// no "New Post" button.
struct ForumCategoryRoutes {
  std::function<Gtk::Widget*(const ForumPost& post)> postScreen;
  std::function<Gtk::Widget*(bool isPost, const std::string& name, const std::string& targetId)>
      profileScreen;
  std::function<Gtk::Widget*(const ForumCategory& category)> newPostScreen;
};

// The posts of one category: sort chips, tag filter, endless list with voting
// arrows and the "New Post" button.
class ForumCategoryScreen : public Gtk::Box {
 public:
  ForumCategoryScreen(
      ForumCategory category, ForumCategoryModel::Dependencies dependencies,
      std::function<std::optional<ForumVoteVoteType>(const std::string& postId)> localVote,
      std::function<std::string(const ForumPost& post)> authorName, ForumCategoryRoutes routes);

  ForumCategoryModel& model() { return *model_; }
  Gtk::ScrolledWindow& scroller() { return scroller_; }

 private:
  void queueRender();
  void render();
  void renderFilters();
  void renderList();
  void openPost(const ForumPost& post);
  void openAuthor(const ForumPost& post, const std::string& name);
  void openEditor();
  void showAllTags();
  void showMessage(const std::string& text);
  void push(Gtk::Widget* screen, std::function<void(const std::any&)> onReturn);

  std::function<std::optional<ForumVoteVoteType>(const std::string&)> localVote_;
  std::function<std::string(const ForumPost&)> authorName_;
  ForumCategoryRoutes routes_;
  std::unique_ptr<ForumCategoryModel> model_;
  ui::AppBar appBar_;
  Gtk::Box filters_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Overlay overlay_;
  Gtk::Stack body_;
  Gtk::ScrolledWindow scroller_;
  ui::BoundedWidth bounded_{1.0, 900};
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Box empty_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box more_{Gtk::ORIENTATION_VERTICAL};
  ui::FloatingButton newPost_{"add", "New Post"};
  // The rows on screen, by post, with what they showed: only changed rows are
  // made again.
  std::vector<std::pair<std::string, std::string>> shownRows_;
  bool renderQueued_ = false;
};

}  // namespace ov
