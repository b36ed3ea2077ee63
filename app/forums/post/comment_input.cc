/*
 * Builds the comment bar and keeps its widgets in step with two states, replying and submitting,
 * which the owner sets through show(). The bar sends nothing itself: the send button and the key
 * handler both pass the current text to the send action, and the owner decides when to call
 * clear(). Each change of the text buffer or of the state runs updateHint, which keeps the hint
 * and the field's accessible name current.
 */
#include "app/forums/post/comment_input.h"

#include "app/forums/post/content_actions.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/text_area.h"

namespace ov {

CommentInput::CommentInput(Actions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), actions_(std::move(actions)) {
  set_name("comment-input");
  ui::setWidgetCss(*this, "background: " + ui::palette::kWhite.css() + "; border-top: 1px solid " +
                              ui::palette::kBorder.css() + "; padding: 8px 12px;");
  auto* replying = Gtk::make_managed<Gtk::Label>("Replying to comment");
  replying->set_xalign(0);
  ui::setWidgetCss(*replying, "font-style: italic; color: " + ui::palette::kTextGrey.css() + ";");
  replyLine_.pack_start(*replying, Gtk::PACK_EXPAND_WIDGET);
  closeReply_.set_relief(Gtk::RELIEF_NONE);
  closeReply_.add(*Gtk::make_managed<ui::Icon>("close", 18, ui::palette::kTextGrey));
  ui::nameIconControl(closeReply_, "Cancel reply");
  closeReply_.signal_clicked().connect([this] { actions_.cancelReply(); });
  replyLine_.pack_start(closeReply_, Gtk::PACK_SHRINK);
  // Keeps a show_all() on a parent from revealing the reply line; only show() decides whether it
  // is visible.
  replyLine_.set_no_show_all(true);
  pack_start(replyLine_, Gtk::PACK_SHRINK);

  supplement_.set_relief(Gtk::RELIEF_NONE);
  supplement_.set_valign(Gtk::ALIGN_END);
  supplement_.add(*Gtk::make_managed<ui::Icon>("local_pharmacy", 22, ui::palette::kTeal));
  ui::nameIconControl(supplement_, "Insert supplement");
  supplement_.signal_clicked().connect([this] { actions_.insertSupplement(); });
  row_.pack_start(supplement_, Gtk::PACK_SHRINK);

  ui::makeTextArea(field_);
  ui::setWidgetCss(field_, "padding: 8px; border-radius: 8px;");
  // Connected with `false` to run before the text view's own handler, which would otherwise put a
  // line break into the text before onKey sees the Enter.
  field_.signal_key_press_event().connect(sigc::mem_fun(*this, &CommentInput::onKey), false);
  field_.signal_focus_in_event().connect([this](GdkEventFocus*) {
    // From the first focus on, the buffer's cursor counts as chosen by the user. The flag isn't
    // reset later, not even by clear(). Returning false lets the field handle the focus as usual.
    cursorPlaced_ = true;
    return false;
  });
  field_.get_buffer()->signal_changed().connect([this] { updateHint(); });
  hint_.set_xalign(0);
  hint_.set_valign(Gtk::ALIGN_START);
  hint_.set_margin_start(10);
  hint_.set_margin_top(8);
  ui::setWidgetCss(hint_, "color: " + ui::palette::kTextGrey.css() + ";");
  fieldOverlay_.add(field_);
  fieldOverlay_.add_overlay(hint_);
  // The hint lies on top of the field, so clicks on it must pass through to reach the text.
  fieldOverlay_.set_overlay_pass_through(hint_, true);
  row_.pack_start(fieldOverlay_, Gtk::PACK_EXPAND_WIDGET);

  send_.set_relief(Gtk::RELIEF_NONE);
  send_.set_valign(Gtk::ALIGN_END);
  auto* sendContent = Gtk::make_managed<Gtk::Box>();
  sendContent->pack_start(sendIcon_, Gtk::PACK_SHRINK);
  sendContent->pack_start(spinner_, Gtk::PACK_SHRINK);
  spinner_.set_no_show_all(true);
  send_.add(*sendContent);
  ui::nameIconControl(send_, "Send");
  send_.signal_clicked().connect([this] { actions_.send(text()); });
  row_.pack_start(send_, Gtk::PACK_SHRINK);
  pack_start(row_, Gtk::PACK_SHRINK);
  // Sets the starting state, which also fills in the hint and hides the reply line and the
  // spinner.
  show(false, false);
}

void CommentInput::show(bool replying, bool submitting) {
  replying_ = replying;
  submitting_ = submitting;
  replyLine_.set_visible(replying);
  // show_all() on the line itself would do nothing because of its no-show-all flag, so its
  // children are shown directly.
  replyLine_.show_all_children();
  send_.set_sensitive(!submitting);
  sendIcon_.set_visible(!submitting);
  spinner_.set_visible(submitting);
  if (submitting)
    spinner_.start();
  else
    spinner_.stop();
  updateHint();
}

void CommentInput::updateHint() {
  const std::string hint = replying_ ? "Write a reply..." : "Write a comment...";
  hint_.set_text(hint);
  hint_.set_visible(field_.get_buffer()->size() == 0);
  // The visible hint is a separate label and disappears once there is text, so the field carries
  // the same words as its own name.
  ui::setAccessibleName(field_, hint);
}

std::string CommentInput::text() const {
  return field_.get_buffer()->get_text().raw();
}

void CommentInput::clear() {
  field_.get_buffer()->set_text("");
}

void CommentInput::insertAtCursor(const std::string& name) {
  auto buffer = field_.get_buffer();
  // Counted in characters, not bytes. It stays empty until the field has had the focus, which
  // tells the helper that no position was chosen.
  std::optional<std::size_t> cursor;
  if (cursorPlaced_)
    cursor = static_cast<std::size_t>(buffer->get_insert()->get_iter().get_offset());
  // The `ov::` is needed: inside the class the plain name finds this method, not the free
  // function.
  InsertedText inserted = ov::insertAtCursor(text(), cursor, name);
  // Replacing the whole text loses the old cursor position, so the cursor has to be placed after
  // this call, not before.
  buffer->set_text(inserted.text);
  buffer->place_cursor(buffer->get_iter_at_offset(static_cast<int>(inserted.cursor)));
  focusField();
}

void CommentInput::focusField() {
  field_.grab_focus();
}

bool CommentInput::onKey(GdkEventKey* event) {
  const bool shift = (event->state & GDK_SHIFT_MASK) != 0;
  const bool alt = (event->state & GDK_MOD1_MASK) != 0;
  // The submitting state goes into the decision because the disabled send button doesn't stop keys
  // in the field.
  if (!keySendsComment(event->keyval, shift, alt, submitting_))
    return false;
  actions_.send(text());
  // Marks the key as handled, so the Enter that sends doesn't also add a line break.
  return true;
}

}  // namespace ov
