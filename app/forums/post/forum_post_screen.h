#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/forums/post/comment_input.h"
#include "app/forums/post/forum_post_model.h"
#include "app/forums/widgets/narrowable.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"

namespace ov {

struct AlmanixContext;

// What the post screen opens: the author's forum profile and the post editor
// for the post (which answers true through the navigator once saved). An empty
// route leaves its entry out.
struct ForumPostRoutes {
  std::function<Gtk::Widget*(bool isPost, const std::string& name, const std::string& targetId)>
      profileScreen;
  std::function<Gtk::Widget*(const ForumPost& post)> editPostScreen;
};

// One post and its comment thread, with the comment input, the actions on every
// item and the administrators' pin and lock. Closing with a tag (std::string)
// asks the category to filter.
class ForumPostScreen : public Gtk::Box {
 public:
  ForumPostScreen(ForumPost post, ForumPostModel::Dependencies dependencies,
                  const AlmanixContext& almanix, ForumPostRoutes routes);

  ForumPostModel& model() { return *model_; }
  CommentInput& input() { return input_; }
  // Comment lines on screen, and whether the whole thread is (a long one is built over frames).
  std::size_t tilesShown() const { return builtTiles_; }
  bool threadComplete() const { return threadComplete_; }

 private:
  void queueRender();
  void render();
  void renderBar();
  void renderPost();
  void renderComments();
  Gtk::Widget& postCard();
  Gtk::Widget& commentsHeader();
  void buildTiles(unsigned generation, std::size_t count);
  Gtk::Widget& makeTile(const CommentLine& line);
  void act(const std::string& action, const std::string& id, bool isPost,
           const ForumComment* comment);
  void openLink(const std::optional<std::string>& target);
  void openProfile(bool isPost, const std::string& name, const std::string& id);
  void showMessage(const std::string& text);
  void close(std::any result);

  const AlmanixContext& almanix_;
  ForumPostRoutes routes_;
  std::unique_ptr<ForumPostModel> model_;
  ui::AppBar appBar_{"Post"};
  Gtk::ScrolledWindow scroller_;
  Narrowable narrowable_;
  ui::BoundedWidth bounded_{1.0, 900};
  Gtk::Box thread_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Box postBox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box headerBox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box commentsBox_{Gtk::ORIENTATION_VERTICAL, 6};
  CommentInput input_;
  Gtk::Box lockedBar_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::string shownPost_;
  std::string shownHeader_;
  std::vector<std::pair<std::string, std::string>> shownLines_;  // key, signature
  std::string shownBar_;
  static constexpr std::size_t kFirstTiles = 8;
  static constexpr std::size_t kMoreTiles = 6;
  std::size_t builtTiles_ = 0;
  unsigned buildGeneration_ = 0;
  bool threadComplete_ = true;
  bool renderQueued_ = false;
  async::TaskScope scope_{"ForumPostScreen"};
};

}  // namespace ov
