/*
 * Draws the post editor as a stack of two pages, editor and preview, under an app bar and over a
 * submit button. Widgets pass what the user does to the model, and its change signal brings
 * control back to render, which sets the widgets from the state. The title and content fields are
 * filled once at construction and from then on feed the model. Content changes are examined in an
 * idle callback, which may write a list continuation back to the buffer. Offsets are converted on
 * the way, since the buffer counts characters and EditorValue counts UTF-16 units.
 */
#include "app/forums/editor/create_post_screen.h"

#include <glibmm/main.h>
#include <gtkmm/overlay.h>
#include <gtkmm/separator.h>

#include "app/almanix/almanix_markdown_body.h"
#include "app/almanix/almanix_search_sheet.h"
#include "app/almanix/supplement.h"
#include "app/forums/editor/buffer_edit.h"
#include "app/forums/editor/post_form.h"
#include "app/forums/editor/utf16_char_offsets.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/pill.h"
#include "ui/snackbar_host.h"
#include "ui/tab_order.h"
#include "ui/text_area.h"

namespace ov {

namespace {

const std::string kGreyLabel = "font-size: 13px; color: " + ui::palette::kTextGrey.css() + ";";
constexpr const char* kErrorText = "color: #D32F2F; font-size: 12px;";

Gtk::Label& greyLabel(const std::string& text) {
  return styledLabel(text, kGreyLabel);
}

// Without an error the label is hidden, so it takes no room in its box.
void setErrorText(Gtk::Label& label, const std::optional<std::string>& error) {
  label.set_text(error.value_or(""));
  label.set_visible(error.has_value());
}

}  // namespace

CreatePostScreen::CreatePostScreen(std::unique_ptr<CreatePostModel> model,
                                   const AlmanixContext& almanix)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), model_(std::move(model)), almanix_(almanix) {
  set_name("create-post-screen");
  // The model has a category only when it was made for a new post, so the name is read on that
  // branch alone.
  appBar_.setTitle(model_->editing() ? "Edit Post" : "New Post in " + model_->category()->name());
  appBar_.setBackground(ui::palette::kTeal);
  ui::setWidgetCss(appBar_.titleLabel(), "color: white;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  buildEditor();
  buildPreview();
  body_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  submit_.setLabel(model_->editing() ? "Save Changes" : "Post");
  ui::setAccessibleName(submit_, submit_.labelText());
  ui::setWidgetCss(submit_,
                   "background-image: none; background-color: #008080; "
                   "border-radius: 0; min-height: 48px;");
  submit_.signal_clicked().connect([this] { model_->submit(); });
  pack_start(submit_, Gtk::PACK_SHRINK);
  // Shows everything, including parts that the state wants hidden, so render has to follow.
  show_all();

  // track_obj ties the slot to this widget: sigc++ drops it when the screen is destroyed.
  model_->signalChanged().connect(sigc::track_obj([this] { render(); }, *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const PostEditorNotice& notice) { showNotice(notice); }, *this));
  model_->signalSaved().connect(sigc::track_obj(
      [this] {
        // When no navigator is found there is nothing to pop, and the screen stays. The true is
        // the result handed back with the page.
        if (ui::Navigator* navigator = ui::Navigator::of(*this))
          navigator->pop(std::any(true));
      },
      *this));
  // The navigator shows every widget of a page it pushes: what render hides is hidden again.
  signal_map().connect(sigc::track_obj([this] { render(); }, *this));
  // Sets the first look without waiting for the administrator answer. start asks for it when the
  // post is new, and the pin row appears if the answer is yes.
  render();
  model_->start();
}

// Packs the editor page from top to bottom and wires its fields to the model. The title and
// content get their starting text before their change handlers are connected, so filling them is
// not reported as typing.
void CreatePostScreen::buildEditor() {
  editor_.set_margin_top(16);
  editor_.set_margin_bottom(16);
  editor_.set_margin_start(16);
  editor_.set_margin_end(16);

  auto* notice = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  notice->pack_start(*Gtk::make_managed<ui::Icon>("public", 20, ui::Rgba::fromArgb(0xFF1565C0)),
                     Gtk::PACK_SHRINK);
  notice->pack_start(styledLabel("This post will be visible to all Orvanta members.",
                                 "font-size: 13px; color: #0D47A1;"),
                     Gtk::PACK_EXPAND_WIDGET);
  ui::setWidgetCss(*notice, "background-color: #E3F2FD; border-radius: 8px; padding: 12px;");
  editor_.pack_start(*notice, Gtk::PACK_SHRINK);

  Gtk::Label& titleLabel = styledLabel("Title", "font-weight: bold; color: #546E7A;");
  ui::linkLabel(titleLabel, title_);
  editor_.pack_start(titleLabel, Gtk::PACK_SHRINK);
  title_.set_name("post-title");
  title_.set_placeholder_text("Enter a descriptive title");
  title_.set_max_length(static_cast<int>(kPostTitleMaxLength));
  title_.set_text(model_->title());
  title_.signal_changed().connect([this] {
    // A title of 12 characters shows 12/200. The counter is set here because setTitle raises no
    // change signal for ordinary typing.
    titleCounter_.set_text(std::to_string(title_.get_text_length()) + "/200");
    model_->setTitle(title_.get_text());
  });
  // Enter moves on to the content.
  title_.signal_activate().connect([this] { content_.grab_focus(); });
  editor_.pack_start(title_, Gtk::PACK_SHRINK);
  auto* titleFoot = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  titleError_.set_xalign(0);
  titleError_.set_line_wrap(true);
  titleError_.set_name("post-title-error");
  ui::setWidgetCss(titleError_, kErrorText);
  titleFoot->pack_start(titleError_, Gtk::PACK_EXPAND_WIDGET);
  titleCounter_.set_text(std::to_string(title_.get_text_length()) + "/200");
  ui::setWidgetCss(titleCounter_, kGreyLabel);
  titleFoot->pack_end(titleCounter_, Gtk::PACK_SHRINK);
  editor_.pack_start(*titleFoot, Gtk::PACK_SHRINK);

  Gtk::Label& contentLabel = greyLabel("Content");
  ui::linkLabel(contentLabel, content_);
  editor_.pack_start(contentLabel, Gtk::PACK_SHRINK);
  // Packs the toolbar at this point, above the content; the reference is kept for the tab order
  // set below.
  Gtk::Widget& toolbar = buildToolbar();

  content_.set_name("post-content");
  ui::makeTextArea(content_);
  content_.set_left_margin(10);
  content_.set_right_margin(10);
  content_.set_top_margin(10);
  content_.set_bottom_margin(10);
  content_.get_buffer()->set_text(model_->content());
  content_.get_buffer()->signal_changed().connect([this] { contentChanged(); });
  // Until the first focus contentValue reports no selection, since the buffer's cursor is not yet
  // one the user has placed. Returning false lets GTK go on with its own focus handling.
  content_.signal_focus_in_event().connect([this](GdkEventFocus*) {
    contentHadCursor_ = true;
    return false;
  });
  contentHint_.set_text("Write your post content here...\n\nMarkdown is supported!");
  contentHint_.set_xalign(0);
  contentHint_.set_yalign(0);
  contentHint_.set_margin_start(12);
  contentHint_.set_margin_top(10);
  contentHint_.set_halign(Gtk::ALIGN_START);
  contentHint_.set_valign(Gtk::ALIGN_START);
  ui::setWidgetCss(contentHint_, "color: " + ui::palette::kTextGrey.css() + ";");
  auto* overlay = Gtk::make_managed<Gtk::Overlay>();
  overlay->add(content_);
  overlay->add_overlay(contentHint_);
  // Clicks on the hint go through to the text view beneath it.
  overlay->set_overlay_pass_through(contentHint_, true);
  contentScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  contentScroller_.set_min_content_height(120);
  // About twelve lines before it scrolls.
  contentScroller_.set_max_content_height(12 * 20 + 20);
  // Between the two limits the field grows with its text: 120 pixels at least, 12 * 20 + 20 = 260
  // at most, and beyond that it scrolls.
  contentScroller_.set_propagate_natural_height(true);
  contentScroller_.add(*overlay);
  contentFrame_.pack_start(contentScroller_, Gtk::PACK_SHRINK);
  editor_.pack_start(contentFrame_, Gtk::PACK_SHRINK);
  // Tab leaves the content for the toolbar: a person who tabs on from the title types into the
  // content, not onto the formatting buttons.
  ui::tabAfter(editor_, toolbar, contentFrame_);
  contentError_.set_xalign(0);
  contentError_.set_name("post-content-error");
  ui::setWidgetCss(contentError_, kErrorText);
  editor_.pack_start(contentError_, Gtk::PACK_SHRINK);

  Gtk::Label& tagsLabel = greyLabel("Tags (optional)");
  ui::linkLabel(tagsLabel, tagEntry_);
  editor_.pack_start(tagsLabel, Gtk::PACK_SHRINK);
  auto* tagRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  tagEntry_.set_name("post-tag");
  tagEntry_.set_placeholder_text("Add a tag");
  // Enter in the entry and a click on the button take the same path.
  tagEntry_.signal_activate().connect([this] { addTag(); });
  tagRow->pack_start(tagEntry_, Gtk::PACK_EXPAND_WIDGET);
  addTag_.set_relief(Gtk::RELIEF_NONE);
  addTag_.add(*Gtk::make_managed<ui::Icon>("add", 20, ui::palette::kTeal));
  ui::nameIconControl(addTag_, "Add tag");
  addTag_.signal_clicked().connect([this] { addTag(); });
  tagRow->pack_start(addTag_, Gtk::PACK_SHRINK);
  editor_.pack_start(*tagRow, Gtk::PACK_SHRINK);
  editor_.pack_start(tagChips_, Gtk::PACK_SHRINK);
  maxTags_.set_text("Maximum 5 tags allowed");
  maxTags_.set_xalign(0);
  ui::setWidgetCss(maxTags_, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";");
  editor_.pack_start(maxTags_, Gtk::PACK_SHRINK);

  auto* pinTexts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label& pinLabel = styledLabel("Pin this post", "font-weight: 500;");
  pinTexts->pack_start(pinLabel, Gtk::PACK_SHRINK);
  pinTexts->pack_start(styledLabel("Pinned posts appear at the top of the category", kGreyLabel),
                       Gtk::PACK_SHRINK);
  pinRow_.pack_start(*pinTexts, Gtk::PACK_EXPAND_WIDGET);
  pin_.set_valign(Gtk::ALIGN_CENTER);
  ui::setAccessibleName(pin_, "Pin this post");
  // This fires also when render sets the switch; setPinned then finds the value unchanged and
  // stops, so no loop arises.
  pin_.property_active().signal_changed().connect([this] { model_->setPinned(pin_.get_active()); });
  pinRow_.pack_start(pin_, Gtk::PACK_SHRINK);
  editor_.pack_start(pinRow_, Gtk::PACK_SHRINK);

  editorBounds_.add(editor_);
  editorScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  editorNarrowable_.add(editorBounds_);
  editorScroller_.add(editorNarrowable_);
  // render finds the page by this name, so the two must agree.
  body_.add(editorScroller_, "editor");
}

// Builds a button for each Markdown spec, a separator after each group and the Almanix button at
// the end. The row goes into a scroller that moves sideways only, so a narrow window need not fit
// all the buttons. It is packed into editor_ here and returned so that the caller can set its
// place in the tab order.
Gtk::Widget& CreatePostScreen::buildToolbar() {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->set_propagate_natural_height(true);
  toolbar_.set_name("markdown-toolbar");
  ui::setWidgetCss(toolbar_, "background-color: #F5F5F5; padding: 2px 4px;");
  for (const auto& group : markdownToolbarGroups()) {
    for (const MarkdownButton& spec : group) {
      auto* button = Gtk::make_managed<Gtk::Button>(spec.label);
      button->set_relief(Gtk::RELIEF_NONE);
      // A click leaves the focus in the content, so typing can go on there.
      button->set_focus_on_click(false);
      // GTK makes this label from the button's text; the cast skips the styling if the child is
      // something else.
      if (auto* label = dynamic_cast<Gtk::Label*>(button->get_child()))
        ui::setWidgetCss(*label, "font-family: monospace; font-weight: bold;");
      ui::nameIconControl(*button, spec.tooltip);
      // The handler keeps string copies of both parts, so it does not depend on how long the specs
      // live.
      button->signal_clicked().connect(
          [this, prefix = std::string(spec.prefix), suffix = std::string(spec.suffix)] {
            insertMarkdown(prefix, suffix);
          });
      toolbar_.pack_start(*button, Gtk::PACK_SHRINK);
    }
    toolbar_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL),
                        Gtk::PACK_SHRINK, 4);
  }
  auto* almanix = Gtk::make_managed<Gtk::Button>();
  almanix->set_relief(Gtk::RELIEF_NONE);
  almanix->set_focus_on_click(false);
  auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  chip->pack_start(*Gtk::make_managed<ui::Icon>("local_pharmacy", 16, ui::palette::kTealDark),
                   Gtk::PACK_SHRINK);
  chip->pack_start(styledLabel("Almanix", "font-size: 12px; font-weight: 600; color: #00695C;"),
                   Gtk::PACK_SHRINK);
  ui::setWidgetCss(*chip, "background-color: #E0F2F1; border-radius: 12px; padding: 2px 8px;");
  almanix->add(*chip);
  almanix->set_tooltip_text("Insert Almanix supplement");
  ui::setAccessibleName(*almanix, "Insert Almanix supplement");
  almanix->signal_clicked().connect([this] { showAlmanixSearch(); });
  toolbar_.pack_start(*almanix, Gtk::PACK_SHRINK);
  scroller->add(toolbar_);
  editor_.pack_start(*scroller, Gtk::PACK_SHRINK);
  return *scroller;
}

// Builds the preview page once with an empty body; renderPreview fills it at each switch to the
// page.
void CreatePostScreen::buildPreview() {
  preview_.set_margin_top(16);
  preview_.set_margin_bottom(16);
  preview_.set_margin_start(16);
  preview_.set_margin_end(16);
  previewTitle_.set_xalign(0);
  previewTitle_.set_line_wrap(true);
  // A word longer than the line breaks rather than widening the window.
  previewTitle_.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  previewTitle_.set_selectable(true);
  ui::setWidgetCss(previewTitle_, "font-size: 24px; font-weight: bold;");
  preview_.pack_start(previewTitle_, Gtk::PACK_SHRINK);
  preview_.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  previewEmpty_.set_text("No content yet");
  previewEmpty_.set_xalign(0);
  ui::setWidgetCss(previewEmpty_,
                   "color: " + ui::palette::kTextGrey.css() + "; font-style: italic;");
  preview_.pack_start(previewEmpty_, Gtk::PACK_SHRINK);
  AlmanixMarkdownStyleSheet sheet;
  sheet.fontSize = 15;
  sheet.lineHeight = 1.5;
  previewBody_ = Gtk::make_managed<AlmanixMarkdownBody>(
      almanix_, AlmanixMarkdownBody::Args{.data = "", .styleSheet = sheet, .showChips = false});
  previewBody_->set_name("post-preview-body");
  previewBody_->markdown().setAccessibleName("Post preview");
  preview_.pack_start(*previewBody_, Gtk::PACK_SHRINK);
  preview_.pack_start(previewTags_, Gtk::PACK_SHRINK);
  previewBounds_.add(preview_);
  previewScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  previewNarrowable_.add(previewBounds_);
  previewScroller_.add(previewNarrowable_);
  body_.add(previewScroller_, "preview");
}

// Replaces the single action, whose icon and text name the page that a press leads to.
void CreatePostScreen::renderActions() {
  appBar_.clearActions();
  const bool preview = model_->state().isPreview;
  appBar_.addTextAction(preview ? "edit" : "visibility", preview ? "Edit" : "Preview",
                        [this] { model_->togglePreview(); });
}

// Copies title, content and tags from the model into the preview page. render calls it only when
// switching to that page, so the Markdown is not set again for each key typed in the editor.
void CreatePostScreen::renderPreview() {
  const std::string& title = model_->title();
  previewTitle_.set_text(title.empty() ? "Untitled" : title);
  const std::string& content = model_->content();
  previewEmpty_.set_visible(content.empty());
  previewBody_->set_visible(!content.empty());
  previewBody_->setData(content);
  // get_children returns a list of its own, so children can leave the row during the loop.
  for (Gtk::Widget* child : previewTags_.get_children())
    ui::discardChild(previewTags_, *child);
  for (const std::string& tag : model_->state().tags) {
    auto* chip = Gtk::make_managed<ui::Pill>(
        ui::PillStyle{.fill = ui::palette::kGreyLight, .border = ui::palette::kBorder});
    chip->pack_start(styledLabel(tag, "font-size: 12px;"), Gtk::PACK_SHRINK);
    previewTags_.add(*chip);
  }
  previewTags_.set_visible(!model_->state().tags.empty());
  previewTags_.show_all();
}

// Brings the widgets in line with the model's state. It runs after each change signal and each
// time the screen is mapped, so it has to cope with being called when nothing has changed; the
// page switch and the editor's tag chips are redone only on a difference.
void CreatePostScreen::render() {
  const CreatePostState& state = model_->state();
  // renderedPreview_ forces the first pass, when the visible page may already match the state but
  // the app bar has no action yet.
  if (!renderedPreview_ || state.isPreview != (body_.get_visible_child_name() == "preview")) {
    renderedPreview_ = true;
    renderActions();
    if (state.isPreview)
      renderPreview();
    body_.set_visible_child(state.isPreview ? "preview" : "editor");
  }
  setErrorText(titleError_, state.titleError);
  setErrorText(contentError_, state.contentError);
  ui::setWidgetCss(contentFrame_, state.contentError
                                      ? "border-radius: 8px; border: 1px solid #D32F2F;"
                                      : "border-radius: 8px; border: 1px solid #BDBDBD;");
  // At the limit both ways of adding a tag are shut; removing one opens them again on the render
  // that follows.
  const bool full = state.tags.size() >= kPostMaxTags;
  tagEntry_.set_sensitive(!full);
  addTag_.set_sensitive(!full);
  maxTags_.set_visible(full);
  // Chips are rebuilt only when the list differs, so other changes, such as an error appearing,
  // leave the remove buttons and their focus alone.
  if (state.tags != shownTags_) {
    shownTags_ = state.tags;
    for (Gtk::Widget* child : tagChips_.get_children())
      ui::discardChild(tagChips_, *child);
    for (const std::string& tag : state.tags) {
      auto* chip = Gtk::make_managed<ui::Pill>(ui::PillStyle{
          .fill = ui::palette::kTealPale, .border = ui::palette::kTealPale, .paddingY = 0});
      chip->pack_start(styledLabel(tag, "color: #00695C;"), Gtk::PACK_SHRINK);
      auto* remove = Gtk::make_managed<Gtk::Button>();
      remove->set_relief(Gtk::RELIEF_NONE);
      remove->add(*Gtk::make_managed<ui::Icon>("close", 16, ui::palette::kTealDark));
      ui::nameIconControl(*remove, "Remove tag " + tag);
      // The tag is captured by value, because the loop's reference points into the model's list,
      // which removeTag alters.
      remove->signal_clicked().connect([this, tag] { model_->removeTag(tag); });
      chip->pack_start(*remove, Gtk::PACK_SHRINK);
      tagChips_.add(*chip);
    }
    tagChips_.show_all();
  }
  // Comes after show_all, which shows the row itself as well as its chips.
  tagChips_.set_visible(!state.tags.empty());
  pinRow_.set_visible(state.isAdmin);
  if (pin_.get_active() != state.isPinned)
    pin_.set_active(state.isPinned);
  contentHint_.set_visible(model_->content().empty());
  submit_.setBusy(state.isSubmitting);
}

// Reads the buffer as an EditorValue. The fixed end of a selection becomes base and the cursor
// becomes extent, so a backward selection keeps its direction. With one letter and one emoji
// before the cursor, GTK gives offset 2 but UTF-16 needs 3, hence the conversion of both ends.
EditorValue CreatePostScreen::contentValue() {
  auto buffer = content_.get_buffer();
  EditorValue value;
  value.text = buffer->get_text(true);
  if (contentHadCursor_) {
    const int base = buffer->get_selection_bound()->get_iter().get_offset();
    const int extent = buffer->get_insert()->get_iter().get_offset();
    value.selection =
        TextSelection{utf16OffsetOfChar(value.text, static_cast<std::size_t>(base)),
                      utf16OffsetOfChar(value.text, static_cast<std::size_t>(extent))};
  }
  return value;
}

// Turns the buffer's text into the given one with at most one erase and one insert, then places
// the selection. From abc to abXc nothing is erased and X is inserted at 2.
void CreatePostScreen::setContentValue(const EditorValue& value) {
  auto buffer = content_.get_buffer();
  const BufferEdit edit = bufferEditBetween(std::string(buffer->get_text(true)), value.text);
  // start counts only characters before the change, so it still holds after the erase. Iterators
  // do not outlast a change to the buffer, which is why each step asks for new ones.
  if (edit.end > edit.start)
    buffer->erase(buffer->get_iter_at_offset(static_cast<int>(edit.start)),
                  buffer->get_iter_at_offset(static_cast<int>(edit.end)));
  if (!edit.insert.empty())
    buffer->insert(buffer->get_iter_at_offset(static_cast<int>(edit.start)), edit.insert);
  if (value.selection) {
    contentHadCursor_ = true;
    // Used after the edits, when the buffer holds value.text and offsets into that text fit it.
    const auto at = [&](std::size_t units) {
      return buffer->get_iter_at_offset(static_cast<int>(charOffsetOfUtf16(value.text, units)));
    };
    // select_range takes the cursor end first and the fixed end second.
    buffer->select_range(at(value.selection->extent), at(value.selection->base));
  }
}

// Updates the hint at once and leaves the rest to a single idle check, however many change signals
// arrive before it. When setContentValue replaces a word it erases and inserts, which makes two
// signals, but the model sees just the final text.
void CreatePostScreen::contentChanged() {
  contentHint_.set_visible(content_.get_buffer()->size() == 0);
  // Reacting inside the buffer's own signal would invalidate iterators GTK still holds, so the
  // change is looked at right after it, before the next key is handled.
  if (changeCheckPending_)
    return;
  changeCheckPending_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj(
                                       [this] {
                                         // Cleared first, so that an edit written back below
                                         // schedules a check of its own. The model already
                                         // remembers that text, so the second check finds no new
                                         // line break to act on.
                                         changeCheckPending_ = false;
                                         const EditorValue now = contentValue();
                                         if (auto edit = model_->contentChanged(now))
                                           setContentValue(*edit);
                                       },
                                       *this),
                                   Glib::PRIORITY_HIGH);
}

// Passes the current text and selection to the free function of the same name and writes its
// answer back; the ov:: is needed because this member hides it. If the content never had the
// focus, the value carries no selection and that function decides where the text goes.
void CreatePostScreen::insertMarkdown(const std::string& prefix, const std::string& suffix) {
  setContentValue(ov::insertMarkdown(contentValue(), prefix, suffix));
  // The focus may be elsewhere, for instance on a toolbar button reached by Tab, and typing should
  // continue in the content.
  content_.grab_focus();
}

// The chosen supplement's name goes in as a prefix with an empty suffix, by the same path as the
// toolbar buttons. The slot is tied to the screen, so a choice made after the screen is gone does
// nothing.
void CreatePostScreen::showAlmanixSearch() {
  showAlmanixSearchSheet(
      *this, almanix_,
      sigc::track_obj([this](const Supplement& supplement) { insertMarkdown(supplement.name, ""); },
                      *this),
      "Insert Supplement");
}

// A refused tag stays in the entry so that it can be corrected. An accepted one is cleared here,
// after the model's change signal has already drawn its chip.
void CreatePostScreen::addTag() {
  if (model_->addTag(tagEntry_.get_text()))
    tagEntry_.set_text("");
}

// When no snackbar host is found the notice is dropped.
void CreatePostScreen::showNotice(const PostEditorNotice& notice) {
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
    host->show(ui::Snackbar{.text = notice.text, .duration = notice.duration});
}

}  // namespace ov
