/*
 * Builds the chat's input area and turns edits, sends and chip toggles into calls on the owner's
 * callbacks. State comes back in through show() and setText(), which change the same widgets the
 * user does. Two flags, rendering_ and settingText_, mark those changes so that the signal
 * handlers do not report them as user actions.
 */
#include "app/twin_chat/chat_composer.h"

#include <gtkmm/spinner.h>

#include "app/l10n/app_localizations.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/text_area.h"

namespace ov {

ChatComposer::ChatComposer(const AppLocalizations& texts, Actions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), texts_(texts), actions_(std::move(actions)) {
  set_name("chat-composer");
  set_margin_start(12);
  set_margin_end(12);
  set_margin_top(6);
  set_margin_bottom(12);

  auto* chipRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  chipRow->pack_start(*Gtk::make_managed<ui::Icon>("auto_awesome", 16, ui::palette::kTeal),
                      Gtk::PACK_SHRINK);
  chipRow->pack_start(*Gtk::make_managed<Gtk::Label>(texts.chatDeepToggle()), Gtk::PACK_SHRINK);
  deepChip_.add(*chipRow);
  deepChip_.set_name("chat-deep-toggle");
  deepChip_.set_tooltip_text(texts.chatDeepTooltip());
  ui::setAccessibleName(deepChip_, texts.chatDeepToggle());
  ui::addClasses(deepChip_, {"ov-chip"});
  // Toggled also fires when show() calls set_active(), so without the rendering_ check a mere
  // redraw would reach the owner as a user's choice.
  deepChip_.signal_toggled().connect([this] {
    if (!rendering_ && actions_.onToggleDeep)
      actions_.onToggleDeep(deepChip_.get_active());
  });
  deepLeft_.set_name("chat-deep-left");
  ui::addClasses(deepLeft_, {"ov-muted"});
  deepRow_.pack_start(deepChip_, Gtk::PACK_SHRINK);
  deepRow_.pack_start(deepLeft_, Gtk::PACK_SHRINK);
  pack_start(deepRow_, Gtk::PACK_SHRINK);

  input_.set_name("chat-input");
  ui::makeTextArea(input_);
  input_.set_left_margin(10);
  input_.set_right_margin(10);
  input_.set_top_margin(8);
  input_.set_bottom_margin(8);
  ui::setAccessibleName(input_, texts.chatInputHint());
  // Connected to run before the text view's own handler, which would otherwise insert a line break
  // on Enter before onKey() could send.
  input_.signal_key_press_event().connect(sigc::mem_fun(*this, &ChatComposer::onKey), false);
  auto buffer = input_.get_buffer();
  // Runs after the default handler, so the new text is already in the buffer and pos stands at its
  // end. With 3990 characters and a paste of 25, the count is 4015 and over is 15, so the last 15
  // pasted characters go and the text around them stays.
  buffer->signal_insert().connect(
      [this](const Gtk::TextBuffer::iterator& pos, const Glib::ustring& text, int) {
        auto b = input_.get_buffer();
        const int over = b->get_char_count() - kMaxCharacters;
        if (over > 0) {
          // Drop what went past the limit, right where it was inserted.
          Gtk::TextBuffer::iterator begin = b->get_iter_at_offset(pos.get_offset() - over);
          b->erase(begin, pos);
        }
        (void)text;
      },
      true);
  // The hint follows every change, but only edits made outside setText() are reported to the
  // owner.
  buffer->signal_changed().connect([this] {
    updateHint();
    if (!settingText_ && actions_.onEdited)
      actions_.onEdited(text());
  });
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.set_propagate_natural_height(true);
  // 5 * 22 + 16 gives 126 pixels, where the 16 covers the field's top and bottom margins of 8
  // each. Taller text scrolls.
  scroller_.set_max_content_height(5 * 22 + 16);
  scroller_.add(input_);
  scroller_.set_name("chat-input-frame");
  // The frame is the scroller's alone; the field inside draws no background and no ring of its
  // own, and the frame shows the field's focus.
  ui::addClasses(scroller_, {"ov-text-frame"});
  // Returning false here and in the focus-out handler lets the text view do its own focus work as
  // well.
  input_.signal_focus_in_event().connect(
      [this](GdkEventFocus*) {
        scroller_.get_style_context()->add_class("ov-focused");
        return false;
      },
      false);
  input_.signal_focus_out_event().connect(
      [this](GdkEventFocus*) {
        scroller_.get_style_context()->remove_class("ov-focused");
        return false;
      },
      false);
  hint_.set_text(texts.chatInputHint());
  hint_.set_halign(Gtk::ALIGN_START);
  hint_.set_valign(Gtk::ALIGN_CENTER);
  hint_.set_margin_start(12);
  ui::addClasses(hint_, {"ov-muted"});
  inputOverlay_.add(scroller_);
  inputOverlay_.add_overlay(hint_);
  // The hint lies over the field, so clicks must pass through it to place the cursor.
  inputOverlay_.set_overlay_pass_through(hint_, true);
  inputRow_.pack_start(inputOverlay_, Gtk::PACK_EXPAND_WIDGET);

  send_.set_name("chat-send");
  send_.set_valign(Gtk::ALIGN_END);
  ui::addClasses(send_, {"ov-filled-button"});
  ui::nameIconControl(send_, texts.chatSend());
  send_.signal_clicked().connect([this] {
    if (actions_.onSend)
      actions_.onSend();
  });
  inputRow_.pack_start(send_, Gtk::PACK_SHRINK);
  pack_start(inputRow_, Gtk::PACK_SHRINK);
  // sendBusy_ is still empty here, so this first call counts as a change and gives the send button
  // its icon.
  show(false, std::nullopt, false);
}

// Returns true to consume the key. Enter is consumed even without an onSend callback, while
// Shift+Enter returns false and reaches the text view as a line break.
bool ChatComposer::onKey(GdkEventKey* event) {
  const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
  if (!enter || (event->state & GDK_SHIFT_MASK) != 0)
    return false;
  if (actions_.onSend)
    actions_.onSend();
  return true;
}

void ChatComposer::updateHint() {
  hint_.set_visible(input_.get_buffer()->get_char_count() == 0);
}

std::string ChatComposer::text() const {
  return const_cast<Gtk::TextView&>(input_).get_buffer()->get_text();
}

// Equal text is left alone because set_text() would move the cursor, for example when the owner
// hands back what was just typed.
void ChatComposer::setText(const std::string& text) {
  if (this->text() == text)
    return;
  settingText_ = true;
  input_.get_buffer()->set_text(text);
  settingText_ = false;
}

void ChatComposer::show(bool busy, const std::optional<ChatWindow>& deep, bool deepOn) {
  rendering_ = true;
  // No window, no limit and a limit of 0 all hide the chip row.
  const bool hasAllowance = deep && deep->limit && *deep->limit > 0;
  deepRow_.set_visible(hasAllowance);
  if (hasAllowance) {
    const std::int64_t left = deep->left().value_or(0);
    // With a limit of 5 and 5 used, left is 0: the chip is off and disabled even if deepOn is
    // true.
    deepChip_.set_active(deepOn && left > 0);
    deepChip_.set_sensitive(!busy && left >= 1);
    deepLeft_.set_text(left < 1 ? texts_.chatDeepNoneLeft()
                                : texts_.chatDeepLeft(static_cast<int>(left)));
    deepRow_.show_all();
  }
  input_.set_sensitive(!busy);
  send_.set_sensitive(!busy);
  // The child is swapped only when the busy state changes, so repeated calls do not restart a
  // running spinner.
  if (sendBusy_ != busy) {
    sendBusy_ = busy;
    if (send_.get_child() != nullptr)
      send_.remove();
    if (busy) {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->start();
      send_.add(*spinner);
    } else {
      send_.add(*Gtk::make_managed<ui::Icon>("send", 20, ui::palette::kWhite));
    }
    send_.show_all();
  }
  updateHint();
  rendering_ = false;
}

}  // namespace ov
