/*
 * Draws the list of saved conversations with a button for a new one and a search field. The model
 * holds the sessions, the search and any error, and each change it signals makes render() rebuild
 * all rows. The owner passes the active session, a refresh tick and the busy flag through
 * update(). Opening and starting conversations go out through the actions callbacks, while search,
 * rename, pin and delete go to the model. As a rebuild destroys the focused widget, render() notes
 * the focus before it and gives it back afterwards.
 */
#include "app/twin_chat/chat_session_list.h"

#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "app/l10n/app_localizations.h"
#include "platform/async/clock.h"
#include "platform/text/date_format.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"
#include "ui/wrapped_label.h"

namespace ov {

namespace {

using namespace ui::palette;

// Makes a muted, wrapping label. It is managed, so the container it is packed into owns it.
Gtk::Label* small(const std::string& text) {
  auto* label = Gtk::make_managed<ui::WrappedLabel>(text, Pango::WRAP_WORD);
  label->set_hexpand(true);
  ui::addClasses(*label, {"ov-muted"});
  return label;
}

}  // namespace

ChatSessionList::ChatSessionList(ChatSessionListModel::Dependencies dependencies,
                                 const async::Clock& clock, std::string custID, Actions actions)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      clock_(clock),
      actions_(std::move(actions)),
      texts_(dependencies.texts) {
  set_name("chat-session-list");
  set_margin_start(12);
  set_margin_end(12);
  set_margin_top(12);
  set_margin_bottom(12);
  // The dependencies are moved away here. texts_ was set from them in the initialiser list, which
  // runs first, so the code below must use texts().
  model_ = std::make_unique<ChatSessionListModel>(std::move(dependencies), std::move(custID));

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* newRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  newRow->pack_start(*Gtk::make_managed<ui::Icon>("add", 18, kTeal), Gtk::PACK_SHRINK);
  newRow->pack_start(*Gtk::make_managed<Gtk::Label>(texts().chatNewConversation()),
                     Gtk::PACK_SHRINK);
  newButton_.add(*newRow);
  newButton_.set_name("chat-list-new");
  ui::addClasses(newButton_, {"ov-outlined-button"});
  // The callback is optional, and calling an empty std::function would throw.
  newButton_.signal_clicked().connect([this] {
    if (actions_.onNew)
      actions_.onNew();
  });
  header->pack_start(newButton_, Gtk::PACK_EXPAND_WIDGET);
  // The button exists only when there is a callback for it, which is why its handler calls
  // onCollapse without a test.
  if (actions_.onCollapse) {
    auto* collapse = Gtk::make_managed<Gtk::Button>();
    collapse->set_name("chat-collapse-sidebar");
    collapse->add(*Gtk::make_managed<ui::Icon>("menu_open", 20, kTextDark));
    ui::addClasses(*collapse, {"ov-icon-button"});
    ui::nameIconControl(*collapse, texts().chatCollapseSidebar());
    collapse->signal_clicked().connect([this] { actions_.onCollapse(); });
    header->pack_start(*collapse, Gtk::PACK_SHRINK);
  }
  pack_start(*header, Gtk::PACK_SHRINK);
  auto* heading = Gtk::make_managed<Gtk::Label>(texts().chatConversations());
  heading->set_xalign(0);
  ui::addClasses(*heading, {"ov-title"});
  pack_start(*heading, Gtk::PACK_SHRINK);

  search_.set_name("chat-search");
  search_.set_placeholder_text(texts().chatSearchHint());
  search_.set_max_length(100);
  search_.setClearText(texts().chatSearchClear());
  ui::setAccessibleName(search_, texts().chatSearchHint());
  // Emptying the field while the model still has a search goes to clearSearch(); other edits,
  // including an empty text when no search is set, go to searchChanged().
  search_.signal_query_changed().connect([this](const std::string& text) {
    if (text.empty() && !model_->search().empty())
      model_->clearSearch();
    else
      model_->searchChanged(text);
  });
  search_.signal_activate().connect([this] { model_->submitSearch(); });
  pack_start(search_, Gtk::PACK_SHRINK);

  // Without horizontal scrolling the rows' minimum width becomes the list's own, so the labels in
  // them must be able to wrap or shorten.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(rows_);
  area_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(area_, Gtk::PACK_EXPAND_WIDGET);
  auto* footer = small(texts().chatSavedNote());
  pack_start(*footer, Gtk::PACK_SHRINK);

  // track_obj ties both slots to this widget, so they are disconnected when it is destroyed; a
  // bare lambda that captures this would not be.
  model_->signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  model_->signal_snack().connect(sigc::track_obj(
      [this](const std::string& text) {
        // The host is looked up when a message arrives, not at construction, when this widget has
        // no parent yet. Without a host the message is not shown.
        if (auto* host = ui::SnackbarHost::of(*this))
          host->show(text);
      },
      *this));
  show_all();
  // The signal was connected after the model was built, so the first drawing is made by hand.
  render();
}

const AppLocalizations& ChatSessionList::texts() const {
  return *texts_;
}

void ChatSessionList::update(const std::optional<std::string>& activeSessionId, int refreshTick,
                             bool busy) {
  // Compared before the members are overwritten. Rows show both values, as the highlight and as
  // their sensitivity, so a change of either needs a redraw even if the model has nothing new.
  const bool redraw = active_ != activeSessionId || busy_ != busy;
  active_ = activeSessionId;
  busy_ = busy;
  newButton_.set_sensitive(!busy);
  // Comes after active_ and busy_ are set, so that a render() started by the model's change signal
  // already draws the new values.
  model_->refresh(refreshTick);
  if (redraw)
    render();
}

std::string ChatSessionList::timeLabel(const text::Instant& when) const {
  const text::Instant now = std::chrono::time_point_cast<std::chrono::microseconds>(clock_.now());
  const std::string locale = texts().localeName();
  // Compares calendar days, year included, rather than elapsed time. If now is 3 May, a
  // conversation updated that day shows hour and minute, while one from late on 2 May shows month
  // and day.
  if (text::formatDatePattern(when, "yyyy-MM-dd", "en") ==
      text::formatDatePattern(now, "yyyy-MM-dd", "en"))
    return text::formatDateSkeleton(when, "jm", locale);
  return text::formatDateSkeleton(when, "MMMd", locale);
}

// Builds one conversation's line: a wide button that opens it and a menu button beside it. It also
// records both controls in rowControls_, so rows must be packed in the order they are built for
// the stored index to match.
Gtk::Widget* ChatSessionList::row(const ChatSession& session) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* open = Gtk::make_managed<Gtk::Button>();
  open->set_relief(Gtk::RELIEF_NONE);
  open->set_name("chat-session-row");
  open->set_sensitive(!busy_);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (session.pinned) {
    auto* pin = Gtk::make_managed<ui::Icon>("push_pin", 14, kTeal);
    ui::setAccessibleName(*pin, texts().chatPinned());
    titleRow->pack_start(*pin, Gtk::PACK_SHRINK);
  }
  auto* title = Gtk::make_managed<Gtk::Label>(session.title);
  title->set_xalign(0);
  // GTK applies the line limit only when the label both wraps and ellipsizes, so these three
  // settings belong together.
  title->set_lines(2);
  title->set_line_wrap(true);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  // Keeps the natural width tiny so that a long title cannot widen the list; hexpand then gives
  // the label the width that is there.
  title->set_max_width_chars(1);
  title->set_hexpand(true);
  titleRow->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  lines->pack_start(*titleRow, Gtk::PACK_SHRINK);
  std::string subtitle = timeLabel(session.updatedAt) + " · " +
                         texts().chatMessageCount(static_cast<int>(session.turns));
  // The snippet goes above the time and count, for example "some text", then "14:05 · 3 messages"
  // on the next line.
  if (session.snippet && !session.snippet->empty())
    subtitle = *session.snippet + "\n" + subtitle;
  Gtk::Label* sub = small(subtitle);
  sub->set_lines(4);
  sub->set_ellipsize(Pango::ELLIPSIZE_END);
  lines->pack_start(*sub, Gtk::PACK_SHRINK);
  open->add(*lines);
  ui::setAccessibleName(*open, session.title);
  // Copied because the handler runs long after this call, when the session reference may no longer
  // be valid.
  const std::string id = session.sessionId;
  open->signal_clicked().connect([this, id] {
    if (actions_.onOpen)
      actions_.onOpen(id);
  });
  if (active_ == session.sessionId) {
    // Opaque: a see-through pale tint stays light over the dark theme's surface.
    ui::setWidgetCss(*open, "background-color: " + kTealPale.css() + "; border-radius: 8px;");
    // False adds the selected flag to the flags already set; true would replace them, including
    // the insensitive one of a busy list.
    open->set_state_flags(Gtk::STATE_FLAG_SELECTED, false);
  }
  line->pack_start(*open, Gtk::PACK_EXPAND_WIDGET);

  auto* menuButton = Gtk::make_managed<Gtk::MenuButton>();
  menuButton->set_name("chat-session-menu");
  menuButton->set_relief(Gtk::RELIEF_NONE);
  menuButton->add(*Gtk::make_managed<ui::Icon>("more_vert", 18, kTextGrey));
  menuButton->set_tooltip_text(texts().chatConversationMenu());
  // Every row has this menu, and the app bar one of the same tooltip: the title tells them apart.
  ui::setAccessibleName(*menuButton, texts().chatConversationMenu() + ", " + session.title);
  menuButton->set_sensitive(!busy_);
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  auto add = [menu](const std::string& label, std::function<void()> action) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(label);
    item->signal_activate().connect(std::move(action));
    menu->append(*item);
  };
  // The menu handlers hold their own copy of the session, so they act on it as it was when the row
  // was drawn, matching the pin or unpin label shown.
  add(texts().chatRename(), [this, session] { model_->rename(session); });
  add(session.pinned ? texts().chatUnpin() : texts().chatPin(),
      [this, session] { model_->togglePin(session); });
  add(texts().chatDelete(), [this, session] { model_->remove(session); });
  menu->show_all();
  menuButton->set_popup(*menu);
  line->pack_start(*menuButton, Gtk::PACK_SHRINK);
  // These are plain pointers to widgets the row owns. They hold until the next render(), which
  // clears them before it destroys the rows.
  rowControls_.push_back({session.sessionId, open, menuButton});
  return line;
}

// Notes which conversation, which of its two controls and which position had the focus. When no
// row has it, an earlier note stays, so it survives a drawing that shows just the spinner.
void ChatSessionList::keepFocus() {
  for (std::size_t i = 0; i < rowControls_.size(); ++i) {
    const RowControls& controls = rowControls_[i];
    if (controls.open->is_focus() || controls.menu->is_focus())
      keptFocus_ = KeptFocus{controls.sessionId, controls.menu->is_focus(), i};
  }
  rowControls_.clear();
}

// Rows are built anew at every load: the control that had the focus gets it back, or, when its
// conversation is gone, the row that took its place, else the search field.
void ChatSessionList::restoreFocus() {
  // While the list is still loading there is no row to focus, so the note is kept for a later
  // render().
  if (!keptFocus_ || (!model_->sessions() && !model_->error()))
    return;
  const KeptFocus kept = *keptFocus_;
  keptFocus_.reset();
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  // The user has put the focus somewhere else meanwhile.
  if (!window || window->get_focus())
    return;
  // Looks for the same conversation first, wherever it stands now. An insensitive control cannot
  // take the focus, so a busy list falls through to the search field.
  for (const RowControls& controls : rowControls_) {
    if (controls.sessionId != kept.sessionId)
      continue;
    Gtk::Widget& control = kept.onMenu ? static_cast<Gtk::Widget&>(*controls.menu)
                                       : static_cast<Gtk::Widget&>(*controls.open);
    if (control.get_sensitive()) {
      control.grab_focus();
      return;
    }
  }
  // The first row speaks for all, since row() sets their sensitivity from the same busy_. The
  // index is capped at the last row: position 4 in a list that now has 3 rows gives index 2.
  if (!rowControls_.empty() && rowControls_.front().open->get_sensitive()) {
    rowControls_[std::min(kept.index, rowControls_.size() - 1)].open->grab_focus();
    return;
  }
  search_.grab_focus();
}

void ChatSessionList::render() {
  // Must come before the rows are discarded, because it asks the old controls for the focus and
  // then drops the pointers to them.
  keepFocus();
  for (Gtk::Widget* child : rows_.get_children())
    ui::discardChild(rows_, *child);
  const auto& sessions = model_->sessions();
  // An error takes the place of the list even if sessions are present; no sessions yet means
  // loading, which differs from a loaded but empty list.
  if (model_->error()) {
    auto* error = small(*model_->error());
    error->set_name("chat-list-error");
    error->set_justify(Gtk::JUSTIFY_CENTER);
    rows_.pack_start(*error, Gtk::PACK_SHRINK);
  } else if (!sessions) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_margin_top(16);
    rows_.pack_start(*spinner, Gtk::PACK_SHRINK);
  } else if (sessions->empty()) {
    // The empty text depends on whether a query is in force, so a search without hits does not
    // read as having no conversations.
    auto* empty = small(model_->query().empty() ? texts().chatNoConversations()
                                                : texts().chatSearchNoResults());
    empty->set_name("chat-list-empty");
    rows_.pack_start(*empty, Gtk::PACK_SHRINK);
  } else {
    for (const ChatSession& session : *sessions)
      rows_.pack_start(*row(session), Gtk::PACK_SHRINK);
  }
  // New GTK 3 widgets start hidden, so the rows are shown before one of them is asked to take the
  // focus.
  rows_.show_all();
  restoreFocus();
}

}  // namespace ov
