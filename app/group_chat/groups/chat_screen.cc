/*
 * Shows the chat groups as GTK widgets and turns clicks and scrolling into commands on a
 * ChatGroupsModel. No list data is kept here: the model's change signal queues one idle render,
 * which throws the rows away and builds them again from the model's state. Notices and room
 * openings come back through two more signals, as a snackbar and as a page pushed on the
 * navigator. The signals must be connected before the model is started, and the row builders
 * return managed widgets that the caller has to pack into a container.
 */
#include "app/group_chat/groups/chat_screen.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include "app/group_chat/groups/chat_form_dialog.h"
#include "app/widgets/styled_label.h"
#include "platform/text/plural.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/loading_indicator.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"
#include "ui/wrapped_label.h"

namespace ov {

namespace {

// Used for the whole first page and, inside the list, for the panel and paging waits. The box is
// managed, so the container it is added to owns it.
Gtk::Widget& loadingView(const std::string& text) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_valign(Gtk::ALIGN_CENTER);
  box->set_margin_top(12);
  box->set_margin_bottom(12);
  auto* picture = Gtk::make_managed<ui::LoadingIndicator>();
  box->pack_start(*picture, Gtk::PACK_SHRINK);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  box->pack_start(*label, Gtk::PACK_SHRINK);
  return *box;
}

Gtk::Widget& sectionTitle(const std::string& icon, const std::string& title) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_margin_top(12);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 20, ui::palette::kTeal), Gtk::PACK_SHRINK);
  row->pack_start(styledLabel(title, "font-weight: bold; font-size: 16px;"),
                  Gtk::PACK_EXPAND_WIDGET);
  return *row;
}

// The group's name on one line, with a crossed-out bell when it is muted.
Gtk::Widget& nameLine(const ChatGroup& group, bool muted) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto* name = Gtk::make_managed<Gtk::Label>(group.name());
  name->set_xalign(0);
  // A long name is cut with an ellipsis instead of widening the row, so the bell stays beside it.
  name->set_ellipsize(Pango::ELLIPSIZE_END);
  ui::setWidgetCss(*name, "font-weight: bold;");
  row->pack_start(*name, Gtk::PACK_SHRINK);
  if (muted)
    row->pack_start(*Gtk::make_managed<ui::Icon>("notifications_off", 16, ui::palette::kTextGrey),
                    Gtk::PACK_SHRINK);
  return *row;
}

// An empty description counts as a missing one, so a row's second line falls back in both cases.
std::string descriptionOr(const ChatGroup& group, const std::string& fallback) {
  auto description = group.description();
  return description && !description->empty() ? *description : fallback;
}

}  // namespace

ChatScreen::ChatScreen(ChatGroupsModel::Dependencies dependencies,
                       std::function<Gtk::Widget*(const ChatGroup&)> roomScreen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      roomScreen_(std::move(roomScreen)),
      model_(std::make_unique<ChatGroupsModel>(std::move(dependencies))),
      bounded_(1.0, 900) {
  set_name("chat-groups-screen");
  appBar_.addAction("refresh", "Refresh", [this] { model_->refresh(); });
  pack_start(appBar_, Gtk::PACK_SHRINK);
  // The stack has two pages, "loading" and "content"; render() switches between them by these
  // names.
  body_.add(loadingView("Loading chat groups..."), "loading");
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  buttons->set_margin_top(12);
  buttons->set_margin_start(16);
  buttons->set_margin_end(16);
  buttons->set_homogeneous(true);
  auto button = [](const std::string& icon, const std::string& text,
                   std::function<void()> onClick) {
    auto* b = Gtk::make_managed<Gtk::Button>();
    auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    inner->set_halign(Gtk::ALIGN_CENTER);
    inner->pack_start(*Gtk::make_managed<ui::Icon>(icon, 20, ui::palette::kTeal), Gtk::PACK_SHRINK);
    // Wraps between words, so the two buttons share a 360 px window.
    auto* label = Gtk::make_managed<ui::WrappedLabel>(text);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    inner->pack_start(*label, Gtk::PACK_SHRINK);
    b->add(*inner);
    // The button's child is a box with an icon and a label, not a plain text label, so the
    // accessible name is set explicitly.
    ui::setAccessibleName(*b, text);
    b->signal_clicked().connect(std::move(onClick));
    return b;
  };
  buttons->pack_start(*button("group_add", "Create Private Group", [this] { showCreateDialog(); }));
  buttons->pack_start(*button("vpn_key", "Join Private Group", [this] { showJoinDialog(); }));
  content_.pack_start(*buttons, Gtk::PACK_SHRINK);
  list_.set_margin_start(16);
  list_.set_margin_end(16);
  list_.set_margin_bottom(24);
  bounded_.add(list_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(bounded_);
  content_.pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  body_.add(content_, "content");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  auto adjustment = scroller_.get_vadjustment();
  adjustment->signal_value_changed().connect(sigc::track_obj(
      [this, adjustment] {
        // `end` is the largest value the scrollbar can reach. With 2000 px of rows in a 600 px
        // view it is 1400, so more groups are asked for from 1200 on. Each further movement inside
        // that zone calls the model again, so scrolledNearEnd() has to bear repeated calls.
        const double end = adjustment->get_upper() - adjustment->get_page_size();
        if (adjustment->get_value() >= end - 200)
          model_->scrolledNearEnd();
      },
      *this));
  show_all();
  // A Gtk::Stack only switches to a child that is itself visible, so this comes after show_all().
  body_.set_visible_child("loading");
  model_->signalChanged().connect(sigc::track_obj(
      [this] {
        // Many changes in one turn of the loop draw once.
        if (renderQueued_)
          return;
        renderQueued_ = true;
        // Drawing from idle also lets a row's click handler return first: the model may report a
        // change from within openGroup(), and render() discards the very button that was clicked.
        // track_obj drops the queued call if the screen is destroyed before it runs.
        Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
      },
      *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const ChatGroupsNotice& n) { showNotice(n); }, *this));
  model_->signalOpenRoom().connect(
      sigc::track_obj([this](const ChatGroup& g) { openRoom(g); }, *this));
  // Last on purpose: whatever the model emits while starting already finds its handlers connected.
  model_->start();
}

// The spoken form of the numbers in statsRow(). It is empty until the group's statistics arrive,
// and groupRow() then leaves that part out of the accessible name.
std::string ChatScreen::statsText(const std::string& groupId) const {
  auto it = model_->state().groupStats.find(groupId);
  if (it == model_->state().groupStats.end())
    return "";
  return text::englishCount(it->second.messageCount, "message", "messages") + ", " +
         text::englishCount(it->second.memberCount, "member", "members") + ", " +
         std::to_string(it->second.onlineCount) + " online";
}

// A missing entry means the numbers are not there yet and gives a spinner, while a group with zero
// messages has an entry and shows 0. The spinner is never updated in place; the render after the
// statistics arrive replaces the whole row.
Gtk::Widget& ChatScreen::statsRow(const std::string& groupId) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto it = model_->state().groupStats.find(groupId);
  if (it == model_->state().groupStats.end()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    row->pack_start(*spinner, Gtk::PACK_SHRINK);
    return *row;
  }
  const GroupStats& stats = it->second;
  auto count = [row](const std::string& icon, ui::Rgba colour, const std::string& text) {
    row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 14, colour), Gtk::PACK_SHRINK);
    row->pack_start(styledLabel(text, "font-size: 12px;"), Gtk::PACK_SHRINK);
  };
  count("message", ui::palette::kTextGrey, std::to_string(stats.messageCount));
  count("people", ui::palette::kTextGrey, std::to_string(stats.memberCount));
  count("circle", ui::palette::kTealDark, std::to_string(stats.onlineCount) + " online");
  return *row;
}

// Builds a row for a group the user can open; `panel` marks those of the panel section, which
// differ in badge, fallback text and the absence of a share button. The share button sits beside
// the opening button, not inside it, so each has its own click and focus.
Gtk::Widget& ChatScreen::groupRow(const ChatGroup& group, bool panel) {
  const ChatGroupsState& state = model_->state();
  const bool muted = state.isMuted(group.id());
  const bool privateGroup = group.type() == ChatGroupType::private_;
  const std::string description =
      descriptionOr(group, panel ? "Panel community group" : "Join the conversation");
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* open = Gtk::make_managed<Gtk::Button>();
  open->set_relief(Gtk::RELIEF_NONE);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // Panel wins over private: a private group listed in the panel section gets the medical badge,
  // not the lock.
  const std::string badge = panel ? "medical_services" : privateGroup ? "lock" : "forum";
  inner->pack_start(*Gtk::make_managed<ui::Icon>(badge, 28, ui::palette::kTeal), Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(nameLine(group, muted), Gtk::PACK_SHRINK);
  texts->pack_start(styledLabel(description, "font-size: 13px;"), Gtk::PACK_SHRINK);
  texts->pack_start(statsRow(group.id()), Gtk::PACK_SHRINK);
  inner->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  // The exact opposite of the share button's condition below, so a row ends in either the arrow or
  // the share button. Change both conditions together.
  if (!state.canShareInviteCode(group) || panel)
    inner->pack_start(*Gtk::make_managed<ui::Icon>("arrow_forward_ios", 16, ui::palette::kTextGrey),
                      Gtk::PACK_SHRINK);
  open->add(*inner);
  // The button holds several widgets, so one name is put together for assistive technology, for
  // example "Book Club, Join the conversation, private, muted" before the statistics are known.
  // render() compares this same string exactly when it looks for the row to focus.
  std::string name = group.name() + ", " + description;
  if (privateGroup)
    name += ", private";
  if (muted)
    name += ", muted";
  if (const std::string stats = statsText(group.id()); !stats.empty())
    name += ", " + stats;
  ui::setAccessibleName(*open, name);
  // The handler keeps its own copy of the group, because the state's vectors may change between
  // drawing and the click.
  open->signal_clicked().connect([this, group] { model_->openGroup(group); });
  line->pack_start(*open, Gtk::PACK_EXPAND_WIDGET);
  if (!panel && state.canShareInviteCode(group)) {
    auto* share = Gtk::make_managed<Gtk::Button>();
    share->set_relief(Gtk::RELIEF_NONE);
    share->add(*Gtk::make_managed<ui::Icon>("share", 22, ui::palette::kTeal));
    ui::nameIconControl(*share, "Invite code of " + group.name());
    share->set_valign(Gtk::ALIGN_CENTER);
    share->signal_clicked().connect([this, group] { showInviteCode(group); });
    line->pack_start(*share, Gtk::PACK_SHRINK);
  }
  return *Gtk::make_managed<ui::Card>(*line, ui::CardStyle{.radius = 12, .inset = 8});
}

// A community the user may join but has not: nothing but the Join button reacts, and the name line
// is drawn unmuted whatever the state says.
Gtk::Widget& ChatScreen::eligibleCard(const ChatGroup& group) {
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  line->pack_start(*Gtk::make_managed<ui::Icon>("medical_services", 28, ui::palette::kTeal),
                   Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(nameLine(group, false), Gtk::PACK_SHRINK);
  texts->pack_start(styledLabel(descriptionOr(group, "Panel community group"), "font-size: 13px;"),
                    Gtk::PACK_SHRINK);
  texts->pack_start(statsRow(group.id()), Gtk::PACK_SHRINK);
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* join = Gtk::make_managed<Gtk::Button>("Join");
  join->set_valign(Gtk::ALIGN_CENTER);
  ui::setAccessibleName(*join, "Join " + group.name());
  join->signal_clicked().connect([this, group] { model_->joinPanelGroup(group); });
  line->pack_start(*join, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(
      *line, ui::CardStyle{.background = ui::palette::kTealPale, .radius = 12, .inset = 12});
}

void ChatScreen::render() {
  // Cleared before anything is read, so a change reported from here on queues a new render instead
  // of being lost.
  renderQueued_ = false;
  const ChatGroupsState& state = model_->state();
  // The old rows stay in the hidden list during a reload; they are replaced by the first render
  // after loading ends.
  if (state.isLoading) {
    body_.set_visible_child("loading");
    return;
  }
  // The focused row keeps the focus across the redraw, found again by its name.
  std::string focusedName;
  // Must be read before the rows are discarded, since the focus goes with them. The cast gives
  // null while the screen is not inside a window, and focus outside the list is left alone.
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
    if (Gtk::Widget* focused = window->get_focus(); focused && focused->is_ancestor(list_))
      focusedName = ui::accessibleName(*focused);
  // get_children() returns a separate vector, so removing children does not disturb the loop.
  for (Gtk::Widget* child : list_.get_children())
    ui::discardChild(list_, *child);
  if (!state.myPanelGroups.empty()) {
    list_.pack_start(sectionTitle("medical_services", "Your Panel Communities"), Gtk::PACK_SHRINK);
    for (const ChatGroup& group : state.myPanelGroups)
      list_.pack_start(groupRow(group, true), Gtk::PACK_SHRINK);
  }
  if (!state.eligiblePanelGroups.empty()) {
    list_.pack_start(sectionTitle("add_circle", "Communities You Can Join"), Gtk::PACK_SHRINK);
    for (const ChatGroup& group : state.eligiblePanelGroups)
      list_.pack_start(eligibleCard(group), Gtk::PACK_SHRINK);
  }
  if (state.isLoadingPanelGroups)
    list_.pack_start(loadingView("Loading panel communities..."), Gtk::PACK_SHRINK);
  if (!state.groups.empty()) {
    list_.pack_start(sectionTitle("chat", "All Chat Groups"), Gtk::PACK_SHRINK);
    for (const ChatGroup& group : state.groups)
      list_.pack_start(groupRow(group, false), Gtk::PACK_SHRINK);
  }
  if (state.isLoadingMore)
    list_.pack_start(loadingView("Loading more groups..."), Gtk::PACK_SHRINK);
  // New GTK 3 widgets start hidden, so the fresh rows must be shown before one of them can take
  // the focus.
  list_.show_all();
  body_.set_visible_child("content");
  if (!focusedName.empty()) {
    // Searches depth first and stops at the first focusable widget with the name, so of two equal
    // names the upper one gets the focus. It is a std::function because a lambda cannot otherwise
    // name itself to recurse. Without a match nothing is focused.
    std::function<bool(Gtk::Widget&)> refocus = [&](Gtk::Widget& widget) {
      if (widget.get_can_focus() && ui::accessibleName(widget) == focusedName) {
        widget.grab_focus();
        return true;
      }
      if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
          if (refocus(*child))
            return true;
      return false;
    };
    refocus(list_);
  }
}

// The host is looked up from the widget's place in the tree; without one the notice is dropped. A
// plain notice keeps the snackbar's default background.
void ChatScreen::showNotice(const ChatGroupsNotice& notice) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr)
    return;
  ui::Snackbar snackbar{.text = notice.text, .duration = std::chrono::seconds(4)};
  if (notice.tone == ChatGroupsNotice::Tone::accent)
    snackbar.background = ui::palette::kTeal;
  else if (notice.tone == ChatGroupsNotice::Tone::error)
    snackbar.background = ui::palette::kRed;
  host->show(std::move(snackbar));
}

// Does nothing without a navigator, a room factory or a room from that factory. The callback given
// to push() ignores the page's result and hands a copy of the group to the model's roomClosed().
void ChatScreen::openRoom(const ChatGroup& group) {
  ui::Navigator* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr || !roomScreen_)
    return;
  Gtk::Widget* room = roomScreen_(group);
  if (room == nullptr)
    return;
  navigator->push(
      *room, sigc::track_obj([this, group](const std::any&) { model_->roomClosed(group); }, *this));
}

// Does nothing until the model knows the chat user's id; the join dialog has the same guard.
void ChatScreen::showCreateDialog() {
  if (!model_->state().currentUserId)
    return;
  showFormDialog(
      *this,
      FormDialogSpec{.title = "Create Private Group",
                     .name = "create-group-dialog",
                     .fields = {{"Group Name", "", 1}, {"Description (optional)", "", 1}},
                     .buttons = {{"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                                 {"Create", FormButton::Kind::submit}}},
      sigc::track_obj(
          [this](const FormValues& values) {
            // The texts are read in the order of the `fields` above: 0 is the name, 1 the
            // description.
            model_->createPrivateGroup(values.texts[0], values.texts[1]);
          },
          *this));
}

void ChatScreen::showJoinDialog() {
  if (!model_->state().currentUserId)
    return;
  showFormDialog(
      *this,
      FormDialogSpec{.title = "Join Private Group",
                     .name = "join-group-dialog",
                     .fields = {{"Enter Invite Code", "", 1}},
                     .buttons = {{"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                                 {"Join", FormButton::Kind::submit}}},
      sigc::track_obj(
          [this](const FormValues& values) { model_->joinPrivateGroupByCode(values.texts[0]); },
          *this));
}

void ChatScreen::showInviteCode(const ChatGroup& group) {
  const auto code = group.inviteCode();
  // Designated initialisers must follow the declaration order of FormDialogSpec's members, so keep
  // this order when adding one.
  FormDialogSpec spec{.title = "Invite to " + group.name(),
                      .name = "invite-code-dialog",
                      .paragraphs = {"Share this invite code with others:"},
                      .selectable = code ? *code : "",
                      .afterwards = {},
                      .buttons = {{"Close", FormButton::Kind::close}}};
  // Without a code the selectable text stays empty and this line follows the introduction.
  if (!code)
    spec.paragraphs.push_back("No code available");
  spec.afterwards.push_back("Users can enter this code to join your private group.");
  // The only button closes the dialog, so there is no submit handler to pass.
  showFormDialog(*this, std::move(spec), {});
}

}  // namespace ov
