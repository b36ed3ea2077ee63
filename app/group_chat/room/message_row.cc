/*
 * Draws one chat message as a box of widgets and redraws it only when a text signature of the room
 * state behind it changes. update() compares signatures; on a difference build() discards all
 * children and packs the reply preview, the bubble with its options button, the thread badge and
 * the open replies afresh. Button handlers go to the controller or the hooks and do not touch the
 * widgets, so a visible change comes back through update(). Whatever new state the drawing comes
 * to depend on has to enter signature() as well, or the row keeps its old look.
 */
#include "app/group_chat/room/message_row.h"

#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include <algorithm>

#include "app/group_chat/room/room_format.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

namespace {

Gtk::Label* smallLabel(const std::string& text, const std::string& css) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  ui::setWidgetCss(*label, css);
  return label;
}

// One character per flag in the order given: {true, false, true} gives "101".
std::string joinedFlags(std::initializer_list<bool> flags) {
  std::string out;
  for (bool f : flags)
    out += f ? '1' : '0';
  return out;
}

}  // namespace

// The display name is used only when the user id yields no e-mail prefix, so a profile that lacks
// a user name may still lose to the id.
std::string senderName(const std::string& userId, const std::optional<ChatUserProfile>& profile) {
  if (profile && profile->username())
    return *profile->username();
  if (auto prefix = emailPrefixOf(userId))
    return *prefix;
  if (profile && profile->displayName())
    return *profile->displayName();
  return "Unknown";
}

MessageRow::MessageRow(RoomRowHooks& hooks, std::string messageId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2), hooks_(hooks), messageId_(std::move(messageId)) {
  set_margin_start(12);
  set_margin_end(12);
  set_margin_top(4);
  set_margin_bottom(4);
}

// Puts what the row depends on into one string, so that a single comparison tells whether to
// redraw. Each part has its own letters for "not known yet" and "known", because the arrival of a
// text, profile or parent changes the drawing too.
std::string MessageRow::signature(const Message& m) {
  ChatRoomController& room = hooks_.room;
  const ChatRoomState& s = room.state();
  const auto* text = room.displayText(m);
  // The "\x01" marks a text that is not there yet and keeps it apart from an empty one: bubble()
  // draws a spinner for the first and "[Empty message]" for the second.
  std::string sig = m.id() + "|" + (text ? **text : std::string("\x01")) + "|" +
                    std::to_string(m.replyCount().value_or(0)) + "|" +
                    std::to_string(room.loadedReplyCount(m.id()));
  const bool own = room.isOwn(m);
  sig += joinedFlags({own, s.expandedThreads.contains(m.id()), room.wasMessageReadByOthers(m)});
  const auto match = std::find(s.searchResults.begin(), s.searchResults.end(), m.id());
  // The search state as one letter: "n" for no match, "c" for the current match, "m" for another
  // match. With results {a, b} and index 1, b gets "c" and a gets "m", so stepping through the
  // matches redraws just the rows whose letter changes.
  sig += match == s.searchResults.end()
             ? "n"
             : (static_cast<std::size_t>(match - s.searchResults.begin()) == s.currentSearchIndex
                    ? "c"
                    : "m");
  // An own message has no sender line, so its sender's profile and role are left out.
  if (!own) {
    const auto* profile = room.profileOf(m.userId());
    const auto* role = room.roleOf(m.userId());
    // Three cases: a null pointer gives "-", a pointer to an empty optional "P", and a profile "p"
    // with its id.
    sig += profile ? (*profile ? "p" + profile->value().id() : "P") : "-";
    // Only the founder gets a star, so an empty role and every other role share "r".
    sig += role ? (*role && (*role)->role() == GroupMemberRole::founder ? "F" : "r") : "-";
  }
  if (const auto parent = m.parentMessageId()) {
    const auto* p = room.parentOf(*parent);
    // "-" and "Q" both draw no preview. With a parent, "qt" and "q-" tell whether its text is
    // there, so the "..." in the preview is replaced once the text arrives.
    sig += p ? (*p ? "q" + std::string(room.displayText(**p) ? "t" : "-") : "Q") : "-";
  }
  if (s.expandedThreads.contains(m.id())) {
    // Open threads follow their replies and what is known of them.
    for (const auto& [parent, replies] : s.threadReplies) {
      // Goes through the whole map and not just this message's thread, because nested replies sit
      // in the same map under their own parent's id. An open thread "a" with two replies adds
      // "a:2o". A change in an unrelated thread costs an extra redraw and nothing more.
      sig += parent + ":" + std::to_string(replies.size()) +
             (s.expandedThreads.contains(parent) ? "o" : "c");
      for (const Message& r : replies)
        sig += room.displayText(r) ? "t" : "-";
    }
  }
  return sig;
}

// The first call draws in any case: signature_ starts empty, while a built signature holds at
// least its separators.
void MessageRow::update(const Message& message) {
  std::string sig = signature(message);
  if (sig == signature_)
    return;
  signature_ = std::move(sig);
  build(message);
}

void MessageRow::build(const Message& message) {
  // get_children() returns its own vector, so discarding children does not disturb the loop.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  // The old view went with the discarded children. bubble() sets the pointer again only when there
  // is a text, so content() is null while the spinner shows.
  content_ = nullptr;
  ChatRoomController& room = hooks_.room;
  const bool own = room.isOwn(message);
  set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  if (const auto parent = message.parentMessageId()) {
    if (Gtk::Widget* preview = replyPreview(*parent, own))
      pack_start(*preview, Gtk::PACK_SHRINK);
  }
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  line->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  auto* options = Gtk::make_managed<Gtk::Button>();
  options->set_image(*Gtk::make_managed<ui::Icon>("more_vert", 18, ui::palette::kTextGrey));
  options->set_relief(Gtk::RELIEF_NONE);
  options->set_valign(Gtk::ALIGN_CENTER);
  ui::nameIconControl(*options, "Message options");
  options->signal_clicked().connect([this] {
    // The message is looked up by id at click time, because the reference given to build() need
    // not outlive the call. Nothing happens when the message is no longer loaded.
    for (const Message& m : hooks_.room.state().messages) {
      if (m.id() == messageId_) {
        hooks_.showOptions(m, hooks_.room.isOwn(m));
        return;
      }
    }
  });
  Gtk::Widget* bubbleWidget = bubble(message, own);
  // The options button stands on the inner side of the bubble: left of an own message, right of
  // another's.
  if (own) {
    line->pack_start(*options, Gtk::PACK_SHRINK);
    line->pack_start(*bubbleWidget, Gtk::PACK_SHRINK);
  } else {
    line->pack_start(*bubbleWidget, Gtk::PACK_SHRINK);
    line->pack_start(*options, Gtk::PACK_SHRINK);
  }
  pack_start(*line, Gtk::PACK_SHRINK);
  // The badge needs at least one loaded reply. The replies below it also need the thread to be
  // open and its list to be present.
  if (room.loadedReplyCount(message.id()) > 0) {
    pack_start(*threadBadge(message), Gtk::PACK_SHRINK);
    const auto& s = room.state();
    if (s.expandedThreads.contains(message.id()) && s.threadReplies.contains(message.id()))
      pack_start(*expandedReplies(message.id(), own, 1), Gtk::PACK_SHRINK);
  }
  // New widgets start hidden, and the list's show() on the row does not reach its children.
  show_all();
}

// Builds the coloured bubble from top to bottom: sender line for others' messages, text or
// spinner, then time and, for own messages, the tick.
Gtk::Widget* MessageRow::bubble(const Message& message, bool own) {
  ChatRoomController& room = hooks_.room;
  const ChatRoomState& s = room.state();
  // A plain Gtk::Box has no window of its own to receive button presses, so the event box around
  // it does.
  auto* frame = Gtk::make_managed<Gtk::EventBox>();
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  frame->add(*box);
  std::string css = "border-radius: 12px; padding: 8px 12px;";
  const auto match = std::find(s.searchResults.begin(), s.searchResults.end(), message.id());
  // A search match replaces the own or other colour altogether, and the current match adds a
  // border.
  if (match != s.searchResults.end()) {
    const bool current =
        static_cast<std::size_t>(match - s.searchResults.begin()) == s.currentSearchIndex;
    css += current ? "background-color: rgba(255,229,143,0.4); border: 2px solid #FF9800;"
                   : "background-color: rgba(255,229,143,0.2);";
  } else {
    css += own ? "background-color: #008080;" : "background-color: #E1E5E8;";
  }
  ui::setWidgetCss(*frame, css);
  box->set_margin_start(10);
  box->set_margin_end(10);
  box->set_margin_top(6);
  box->set_margin_bottom(6);
  // Right click opens the options, as a long press does on a touch screen.
  frame->signal_button_press_event().connect(
      [this](GdkEventButton* event) {
        // Other buttons return false, so their presses go on to further handlers.
        if (event->button != 3)
          return false;
        for (const Message& m : hooks_.room.state().messages) {
          if (m.id() == messageId_)
            hooks_.showOptions(m, hooks_.room.isOwn(m));
        }
        return true;
      },
      false);
  if (!own)
    box->pack_start(*senderLine(message), Gtk::PACK_SHRINK);
  const auto* text = room.displayText(message);
  // A highlighted own bubble has lost its teal background. White would be hard to read on the pale
  // yellow, so the content view gets false and the time is drawn dark, as in another's message.
  const bool highlighted = match != s.searchResults.end();
  if (text == nullptr) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    box->pack_start(*spinner, Gtk::PACK_SHRINK);
  } else {
    const std::string shown = (*text)->empty() ? "[Empty message]" : **text;
    content_ = Gtk::make_managed<MessageContentView>(shown, own && !highlighted, hooks_.content);
    content_->set_size_request(-1, -1);
    box->pack_start(*content_, Gtk::PACK_SHRINK);
  }
  auto* footer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  footer->set_halign(Gtk::ALIGN_END);
  footer->pack_start(
      *smallLabel(
          formatMessageTime(message.createdAt().instant(), hooks_.room.now(), hooks_.room.zoneId()),
          // As in the replies: muted grey and pale teal read below 4.5:1 on the bubbles.
          "font-size: 11px; color: " +
              (own && !highlighted ? ui::palette::kWhite : ui::palette::kTextDark).css() + ";"),
      Gtk::PACK_SHRINK);
  if (own) {
    const bool read = room.wasMessageReadByOthers(message);
    auto* tick = Gtk::make_managed<ui::Icon>(read ? "done_all" : "done", 14,
                                             read ? ui::palette::kTealPale : ui::palette::kWhite);
    ui::setAccessibleName(*tick, read ? "Read" : "Sent");
    footer->pack_start(*tick, Gtk::PACK_SHRINK);
  }
  box->pack_start(*footer, Gtk::PACK_SHRINK);
  frame->set_size_request(-1, -1);
  return frame;
}

Gtk::Widget* MessageRow::senderLine(const Message& message) {
  ChatRoomController& room = hooks_.room;
  const std::string& userId = message.userId();
  const auto* profile = room.profileOf(userId);
  const auto* role = room.roleOf(userId);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_halign(Gtk::ALIGN_START);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // A null pointer and an empty optional both become "no profile", which senderName() and the
  // avatar hook receive in the same form.
  const std::optional<ChatUserProfile> known = profile ? *profile : std::nullopt;
  // The hook may be unset and may also return null; the line is then just the name.
  if (hooks_.avatar) {
    if (Gtk::Widget* avatar = hooks_.avatar(userId, known))
      row->pack_start(*avatar, Gtk::PACK_SHRINK);
  }
  const std::string name = senderName(userId, known);
  row->pack_start(*smallLabel(name, "font-size: 12px; font-weight: bold; color: #00695C;"),
                  Gtk::PACK_SHRINK);
  // The order matters: the pointer is tested first, then the optional, and only then is the role
  // read.
  const bool founder = role && *role && (*role)->role() == GroupMemberRole::founder;
  if (founder)
    row->pack_start(*Gtk::make_managed<ui::Icon>("star", 14, ui::palette::kStatusAmber),
                    Gtk::PACK_SHRINK);
  button->add(*row);
  ui::setAccessibleName(*button, name + (founder ? ", founder" : "") + ", open profile");
  // userId is captured as a copy, since the reference belongs to a message that may be gone by the
  // time of the click.
  button->signal_clicked().connect([this, userId] { hooks_.openProfile(userId); });
  ui::setWidgetCss(*button, "padding: 0; min-height: 0;");
  return button;
}

Gtk::Widget* MessageRow::replyPreview(const std::string& parentId, bool own) {
  ChatRoomController& room = hooks_.room;
  const auto* parent = room.parentOf(parentId);
  // Null tells build() to pack no preview, both while nothing is known of the parent and when the
  // lookup holds no message.
  if (parent == nullptr || !*parent)
    return nullptr;
  const Message& p = **parent;
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  ui::setWidgetCss(*box,
                   std::string("border-radius: 8px; padding: 4px 8px; border-left: 3px solid ") +
                       (own ? "rgba(255,255,255,0.7); background-color: #00695C;"
                            : "#008080; background-color: #F5F5F5;"));
  const std::string colour = own ? "color: #FFFFFF;" : "color: #263238;";
  box->pack_start(*smallLabel(room.shortNameOf(p.userId()), "font-weight: bold; " + colour),
                  Gtk::PACK_SHRINK);
  const auto* text = room.displayText(p);
  auto* line = smallLabel(text ? replyPreviewText(**text) : "...", "font-size: 12px; " + colour);
  // Together with the width limit below, this keeps a long quoted text on one line instead of
  // widening the row.
  line->set_ellipsize(Pango::ELLIPSIZE_END);
  line->set_max_width_chars(60);
  box->pack_start(*line, Gtk::PACK_SHRINK);
  box->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  return box;
}

Gtk::Widget* MessageRow::threadBadge(const Message& message) {
  const bool open = hooks_.room.state().expandedThreads.contains(message.id());
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*Gtk::make_managed<ui::Icon>(open ? "expand_less" : "expand_more", 18,
                                               ui::palette::kTealDark),
                  Gtk::PACK_SHRINK);
  row->pack_start(*smallLabel(threadBadgeLabel(hooks_.room.loadedReplyCount(message.id()), open),
                              "color: #00695C; font-weight: 600;"),
                  Gtk::PACK_SHRINK);
  button->add(*row);
  // The button holds a box and not a plain label, so the text is given once more as its accessible
  // name.
  ui::setAccessibleName(*button,
                        threadBadgeLabel(hooks_.room.loadedReplyCount(message.id()), open));
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_halign(hooks_.room.isOwn(message) ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  button->set_margin_start(12);
  button->set_margin_end(12);
  // The click only changes the controller's state. The badge turns when a later update() finds the
  // open flag changed in the signature.
  button->signal_clicked().connect(
      [this, id = message.id()] { hooks_.room.toggleThreadExpansion(id); });
  return button;
}

// Adds a compact line for each reply, a badge when that reply has replies itself, and, where that
// thread is open and loaded, another column by recursion. build() starts it at depth 1, and
// ownParent only sets the side on which the column is aligned.
Gtk::Widget* MessageRow::expandedReplies(const std::string& parentId, bool ownParent, int depth) {
  ChatRoomController& room = hooks_.room;
  const ChatRoomState& s = room.state();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  // The line fades with depth: 0.3 at depth 1, 0.25 at depth 2, and 0.1 from depth 5 on.
  const double alpha = std::clamp(0.3 - (depth - 1) * 0.05, 0.1, 0.3);
  ui::setWidgetCss(*column, "border-left: 2px solid " + ui::palette::kTeal.withAlpha(alpha).css() +
                                "; padding-left: 6px;");
  // 20 at depth 1 and 32 at depth 2. A nested column lies inside its parent's, so the margins add
  // up to 52 there, before borders and padding.
  column->set_margin_start(depth * 12 + 8);
  column->set_halign(ownParent ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  const auto thread = s.threadReplies.find(parentId);
  if (thread == s.threadReplies.end())
    return column;
  for (const Message& reply : thread->second) {
    column->pack_start(*compactReply(reply, room.isOwn(reply)), Gtk::PACK_SHRINK);
    const auto nested = s.threadReplies.find(reply.id());
    // The reply's own count wins when it is at least 1; otherwise the number of loaded replies is
    // used. A stored 0 with two loaded replies therefore shows 2.
    const std::int64_t count =
        reply.replyCount().value_or(0) >= 1
            ? *reply.replyCount()
            : (nested == s.threadReplies.end() ? 0
                                               : static_cast<std::int64_t>(nested->second.size()));
    if (count < 1)
      continue;
    const bool open = s.expandedThreads.contains(reply.id());
    auto* badge = Gtk::make_managed<Gtk::Button>(nestedBadgeLabel(count, open));
    badge->set_relief(Gtk::RELIEF_NONE);
    badge->set_halign(Gtk::ALIGN_START);
    badge->set_margin_start(8);
    ui::setWidgetCss(*badge, "color: #00695C; font-size: 12px;");
    badge->signal_clicked().connect(
        [this, id = reply.id()] { hooks_.room.toggleThreadExpansion(id); });
    column->pack_start(*badge, Gtk::PACK_SHRINK);
    // The count can come from the reply itself before its thread is loaded. An open thread then
    // shows its badge alone.
    if (open && nested != s.threadReplies.end())
      column->pack_start(*expandedReplies(reply.id(), room.isOwn(reply), depth + 1),
                         Gtk::PACK_SHRINK);
  }
  return column;
}

// A smaller bubble for a reply inside an open thread: no avatar, tick or options button, but a
// button to answer it.
Gtk::Widget* MessageRow::compactReply(const Message& reply, bool own) {
  ChatRoomController& room = hooks_.room;
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  ui::setWidgetCss(
      *box, std::string("border-radius: 8px; padding: 4px 8px; ") +
                (own ? "background-color: rgba(0,128,128,0.8);" : "background-color: #E1E5E8;"));
  const std::string colour = own ? "color: #FFFFFF;" : "color: #263238;";
  if (!own)
    box->pack_start(*smallLabel(room.shortNameOf(reply.userId()),
                                "font-size: 12px; font-weight: bold; color: #00695C;"),
                    Gtk::PACK_SHRINK);
  const auto* text = room.displayText(reply);
  // As in the large bubble, a missing text shows a spinner, and the "t" or "-" per reply in the
  // signature brings the redraw once it arrives.
  if (text == nullptr) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    box->pack_start(*spinner, Gtk::PACK_SHRINK);
  } else {
    box->pack_start(*Gtk::make_managed<MessageContentView>((*text)->empty() ? "[Empty]" : **text,
                                                           own, hooks_.content),
                    Gtk::PACK_SHRINK);
  }
  box->pack_start(*smallLabel(formatMessageTime(reply.createdAt().instant(), hooks_.room.now(),
                                                hooks_.room.zoneId()),
                              "font-size: 10px; " + colour),
                  Gtk::PACK_SHRINK);
  line->pack_start(*box, Gtk::PACK_SHRINK);
  // Deep replies take no further replies.
  if (reply.depth().value_or(0) <= 3) {
    auto* answer = Gtk::make_managed<Gtk::Button>();
    answer->set_image(*Gtk::make_managed<ui::Icon>("reply", 16, ui::palette::kTealDark));
    answer->set_relief(Gtk::RELIEF_NONE);
    answer->set_valign(Gtk::ALIGN_CENTER);
    ui::nameIconControl(*answer, "Reply");
    // The whole reply is captured as a copy, since the reference points into a thread list that
    // can change before the click.
    answer->signal_clicked().connect([this, reply] { hooks_.room.startReplyTo(reply); });
    line->pack_start(*answer, Gtk::PACK_SHRINK);
  }
  line->set_halign(own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  return line;
}

}  // namespace ov
