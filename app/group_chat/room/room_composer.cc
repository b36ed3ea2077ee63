/*
 * Draws the bottom strip of a chat room from the controller's state and hands the user's edits and
 * clicks back to it. Each edit or caret move goes to the controller through onEdited(), and
 * render() then shows the suggestions, reply banner and typing line that its state holds. Text
 * travels the other way through replaceText(), which raises a flag so that the change is not
 * reported back as an edit. GTK counts positions in characters and the controller in bytes, so
 * both directions convert.
 */
#include "app/group_chat/room/room_composer.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cctype>

#include "app/group_chat/room/room_format.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

namespace {

// Byte offset of character `chars` in UTF-8 `text`.
long byteOffset(const std::string& text, int chars) {
  // The GLib call steps backwards for a negative offset, which would leave the buffer. It does not
  // stop at the end of the text either, so `chars` must not exceed the text's length. In "é a",
  // character 2 gives byte 3, because "é" takes two bytes.
  if (chars < 0)
    return -1;
  const char* start = text.c_str();
  const char* at = g_utf8_offset_to_pointer(start, chars);
  return static_cast<long>(at - start);
}

}  // namespace

// The room is kept by reference and used by the signal handlers, so it must outlive this widget.
// Packing order is the order on screen, from top to bottom.
RoomComposer::RoomComposer(ChatRoomController& room, std::function<void()> onInsertSupplement)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), room_(room) {
  set_margin_start(8);
  set_margin_end(8);
  set_margin_bottom(8);
  suggestions_.set_selection_mode(Gtk::SELECTION_NONE);
  // Keeps a show_all() on a parent from revealing the empty list; only renderSuggestions() makes
  // it visible.
  suggestions_.set_no_show_all(true);
  ui::setAccessibleName(suggestions_, "Mention suggestions");
  ui::setWidgetCss(suggestions_, "border: 1px solid #E1E5E8; border-radius: 8px;");
  pack_start(suggestions_, Gtk::PACK_SHRINK);

  auto* bar = Gtk::make_managed<Gtk::Box>();
  bar->set_size_request(4, -1);
  ui::setWidgetCss(*bar, "background-color: #008080;");
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  replyTitle_.set_xalign(0);
  ui::setWidgetCss(replyTitle_, "font-weight: bold; color: #00695C;");
  replyText_.set_xalign(0);
  replyText_.set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(replyTitle_, Gtk::PACK_SHRINK);
  texts->pack_start(replyText_, Gtk::PACK_SHRINK);
  replyClose_.set_image(*Gtk::make_managed<ui::Icon>("close", 18, ui::palette::kTextGrey));
  replyClose_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(replyClose_, "Cancel reply");
  replyClose_.signal_clicked().connect([this] { room_.cancelReply(); });
  replyBanner_.pack_start(*bar, Gtk::PACK_SHRINK);
  replyBanner_.pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  replyBanner_.pack_start(replyClose_, Gtk::PACK_SHRINK);
  // The order matters: the children are made visible first, then the banner is shut off from outer
  // show_all() calls and hidden. A plain show() in renderReplyBanner() then brings up the whole
  // banner.
  replyBanner_.show_all();
  replyBanner_.set_no_show_all(true);
  replyBanner_.hide();
  pack_start(replyBanner_, Gtk::PACK_SHRINK);

  typing_.set_xalign(0);
  ui::setWidgetCss(typing_, "font-style: italic; color: #546E7A; font-size: 12px;");
  typing_.set_no_show_all(true);
  pack_start(typing_, Gtk::PACK_SHRINK);

  supplement_.set_image(*Gtk::make_managed<ui::Icon>("local_pharmacy", 22, ui::palette::kTeal));
  supplement_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(supplement_, "Insert supplement");
  supplement_.signal_clicked().connect(std::move(onInsertSupplement));
  entry_.set_placeholder_text("Type a message...");
  ui::setAccessibleName(entry_, "Type a message...");
  entry_.signal_changed().connect([this] { onEdited(); });
  // Moving the caret without changing the text counts as an edit too, since the controller is told
  // the caret position along with the text.
  entry_.property_cursor_position().signal_changed().connect([this] { onEdited(); });
  entry_.signal_activate().connect([this] { room_.sendMessage(); });
  // `false` runs the handler before the entry's own key handling, so returning true for Down keeps
  // the entry from acting on that key as well.
  entry_.signal_key_press_event().connect(sigc::mem_fun(*this, &RoomComposer::onEntryKey), false);
  send_.set_image(*Gtk::make_managed<ui::Icon>("send", 20, ui::palette::kWhite));
  ui::nameIconControl(send_, "Send message");
  ui::setWidgetCss(send_,
                   "background-image: none; background-color: #008080; border-radius: 18px;");
  send_.signal_clicked().connect([this] { room_.sendMessage(); });
  inputRow_.pack_start(supplement_, Gtk::PACK_SHRINK);
  inputRow_.pack_start(entry_, Gtk::PACK_EXPAND_WIDGET);
  inputRow_.pack_start(send_, Gtk::PACK_SHRINK);
  pack_start(inputRow_, Gtk::PACK_SHRINK);
}

bool RoomComposer::onEntryKey(GdkEventKey* event) {
  // Down moves from the field into the open suggestion list.
  if (event->keyval == GDK_KEY_Down && !shownSuggestions_.empty()) {
    if (Gtk::ListBoxRow* first = suggestions_.get_row_at_index(0)) {
      if (Gtk::Widget* child = first->get_child()) {
        child->grab_focus();
        return true;
      }
    }
  }
  return false;
}

void RoomComposer::onEdited() {
  // set_text() and set_position() in replaceText() fire the same signals as typing does.
  if (replacing_)
    return;
  const std::string text = entry_.get_text();
  int start = 0;
  int end = 0;
  // Without a selection both ends are the caret, so the controller gets an empty range.
  if (!entry_.get_selection_bounds(start, end))
    start = end = entry_.get_position();
  room_.onInputChanged(text, byteOffset(text, start), byteOffset(text, end));
}

// `caret` is cut to the text's length before it is turned into characters: in "é a", byte 4
// becomes position 3. The text has to be set first, because the entry limits a position to the
// text it holds.
void RoomComposer::replaceText(const std::string& text, std::size_t caret) {
  replacing_ = true;
  entry_.set_text(text);
  entry_.set_position(static_cast<int>(
      g_utf8_pointer_to_offset(text.c_str(), text.c_str() + std::min(caret, text.size()))));
  replacing_ = false;
}

void RoomComposer::render() {
  renderSuggestions();
  renderReplyBanner();
  std::vector<std::string> names;
  for (const std::string& userId : room_.state().typingUsers) {
    // A cached profile with a username gives the name; a missing or empty cache entry falls back
    // to the id's part before "@".
    const auto found = room_.state().profileCache.find(userId);
    if (found != room_.state().profileCache.end() && found->second && found->second->username())
      names.push_back(*found->second->username());
    else
      names.push_back(emailPrefixOrUnknown(userId));
  }
  const std::string line = typingLine(names);
  typing_.set_text(line);
  typing_.set_visible(!line.empty());
}

void RoomComposer::renderSuggestions() {
  const auto& now = room_.state().mentionSuggestions;
  // Rebuilding only on a change keeps the buttons alive, and with them the keyboard focus, when
  // render() runs for some other reason.
  if (now == shownSuggestions_)
    return;
  shownSuggestions_ = now;
  // get_children() returns its own vector, so removing rows inside the loop does not disturb the
  // iteration.
  for (Gtk::Widget* child : suggestions_.get_children())
    ui::discardChild(suggestions_, *child);
  for (const MentionableUser& user : now) {
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    const std::string mention = user.mentionText();
    const std::string initial =
        mention.empty()
            ? "?"
            : std::string(1,
                          static_cast<char>(std::toupper(static_cast<unsigned char>(mention[0]))));
    auto* circle = Gtk::make_managed<Gtk::Label>(initial);
    circle->set_size_request(36, 36);
    ui::setWidgetCss(
        *circle,
        user.username
            ? "font-weight: bold; color: #00695C; background-color: #E0F2F1; border-radius: 18px;"
            : "color: #546E7A; background-color: #E0F2F1; border-radius: 18px;");
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* title =
        Gtk::make_managed<Gtk::Label>(user.displayName.empty() ? "Unknown" : user.displayName);
    title->set_xalign(0);
    ui::setWidgetCss(*title,
                     user.username ? "font-weight: 500;" : "font-weight: 500; font-style: italic;");
    titleRow->pack_start(*title, Gtk::PACK_SHRINK);
    if (!user.username) {
      auto* tag = Gtk::make_managed<Gtk::Label>("no profile");
      ui::setWidgetCss(*tag, "font-size: 10px; color: #546E7A;");
      titleRow->pack_start(*tag, Gtk::PACK_SHRINK);
    }
    auto* handle = Gtk::make_managed<Gtk::Label>("@" + mention);
    handle->set_xalign(0);
    ui::setWidgetCss(*handle, user.username ? "color: #00695C;" : "color: #546E7A;");
    texts->pack_start(*titleRow, Gtk::PACK_SHRINK);
    texts->pack_start(*handle, Gtk::PACK_SHRINK);
    row->pack_start(*circle, Gtk::PACK_SHRINK);
    row->pack_start(*texts, Gtk::PACK_SHRINK);
    button->add(*row);
    // One name speaks for all the labels inside the button. With no display name, the mention
    // "ann" and no username it reads "Mention Unknown, @ann, no profile".
    ui::setAccessibleName(
        *button, "Mention " +
                     (user.displayName.empty() ? std::string("Unknown") : user.displayName) +
                     ", @" + mention + (user.username ? "" : ", no profile"));
    // `user` is captured by copy, so the handler does not depend on the state's list, which may
    // change. Focus returns to the field without selecting its text; a plain grab_focus() could
    // select everything, and the next key would overwrite the mention.
    button->signal_clicked().connect([this, user] {
      room_.selectMention(user);
      entry_.grab_focus_without_selecting();
    });
    button->show_all();
    suggestions_.append(*button);
  }
  // append() wraps each button in a row, and the button's show_all() reaches only downwards, so
  // the rows are shown here.
  for (Gtk::Widget* row : suggestions_.get_children())
    row->show();
  suggestions_.set_visible(!now.empty());
}

void RoomComposer::renderReplyBanner() {
  const auto& replying = room_.state().replyingTo;
  if (!replying) {
    shownReply_.reset();
    replyBanner_.hide();
    return;
  }
  replyTitle_.set_text("Replying to " + room_.shortNameOf(replying->userId()));
  // Until displayText() has something to give, the banner shows "...". Unlike the suggestions it
  // is refilled on each render, so the text appears with the next one.
  const auto* text = room_.displayText(*replying);
  replyText_.set_text(text ? **text : "...");
  shownReply_ = replying->id();
  replyBanner_.show();
}

}  // namespace ov
