#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>
#include <gtkmm/switch.h>
#include <gtkmm/textview.h>

#include <memory>

#include "app/almanix/almanix_context.h"
#include "app/authenticator/busy_button.h"
#include "app/forums/editor/create_post_model.h"
#include "app/forums/widgets/narrowable.h"
#include "ui/app_bar.h"
#include "ui/bounded_width.h"
#include "ui/wrap_box.h"

namespace ov {

class AlmanixMarkdownBody;

// The full-window editor of a forum post: title, Markdown content with its toolbar and the
// supplement picker, tags, the pin switch for administrators, and a preview. Closes with true
// once the post is saved.
class CreatePostScreen : public Gtk::Box {
 public:
  CreatePostScreen(std::unique_ptr<CreatePostModel> model, const AlmanixContext& almanix);

  CreatePostModel& model() { return *model_; }
  Gtk::TextView& contentView() { return content_; }

 private:
  void buildEditor();
  // The toolbar above the content field; returns the strip that holds it.
  Gtk::Widget& buildToolbar();
  void buildPreview();
  void render();
  void renderActions();
  void renderPreview();

  // The content field's text and selection in UTF-16 units; no selection until it had a cursor.
  EditorValue contentValue();
  void setContentValue(const EditorValue& value);
  void contentChanged();
  void insertMarkdown(const std::string& prefix, const std::string& suffix);
  void showAlmanixSearch();
  void addTag();
  void showNotice(const PostEditorNotice& notice);

  std::unique_ptr<CreatePostModel> model_;
  const AlmanixContext& almanix_;
  ui::AppBar appBar_;
  Gtk::Stack body_;
  Gtk::ScrolledWindow editorScroller_;
  Narrowable editorNarrowable_;
  ui::BoundedWidth editorBounds_{1.0, 900};
  Gtk::Box editor_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Entry title_;
  Gtk::Label titleCounter_;
  Gtk::Label titleError_;
  Gtk::Box toolbar_{Gtk::ORIENTATION_HORIZONTAL, 2};
  Gtk::Box contentFrame_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow contentScroller_;
  Gtk::TextView content_;
  Gtk::Label contentHint_;
  Gtk::Label contentError_;
  Gtk::Entry tagEntry_;
  Gtk::Button addTag_;
  ui::WrapBox tagChips_;
  Gtk::Label maxTags_;
  Gtk::Box pinRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Switch pin_;
  Gtk::ScrolledWindow previewScroller_;
  Narrowable previewNarrowable_;
  ui::BoundedWidth previewBounds_{1.0, 900};
  Gtk::Box preview_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label previewTitle_;
  Gtk::Label previewEmpty_;
  AlmanixMarkdownBody* previewBody_ = nullptr;
  ui::WrapBox previewTags_;
  BusyButton submit_;
  // The field has had a cursor: toolbar insertions go there instead of at the end.
  bool contentHadCursor_ = false;
  bool changeCheckPending_ = false;
  bool renderedPreview_ = false;
  std::vector<std::string> shownTags_;
  async::TaskScope scope_{"CreatePostScreen"};
};

}  // namespace ov
