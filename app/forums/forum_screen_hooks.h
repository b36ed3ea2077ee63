#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace ov {

class ForumCategory;
class ForumPost;

// How the forum terms screen is opened.
struct ForumTermsArguments {
  bool askAge = false;
  std::optional<std::string> initialName;
  bool renameOnly = false;
};

// The forum screens another module makes, as managed widgets to push. Each answers through the
// navigator: the terms screen true once the member accepted or renamed, the editor true once it
// published or saved. An empty hook leaves its button out (the terms: the forums cannot be
// entered by a member who has not accepted them).
struct ForumScreenHooks {
  std::function<Gtk::Widget*(const ForumTermsArguments& arguments)> termsScreen;
  std::function<Gtk::Widget*(const ForumCategory& category)> newPostScreen;
  std::function<Gtk::Widget*(const ForumPost& post)> editPostScreen;
};

}  // namespace ov
