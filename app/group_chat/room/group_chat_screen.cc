/*
 * Draws one chat room and turns the user's actions into controller calls. The constructor builds
 * the widgets, gives the controller its prompts and connects its signals; the controller is
 * started when the page is first mapped. After that a change signal leads to render(), which reads
 * the controller's state and updates the widgets in place, while snacks, dialogs, scrolling and
 * closing arrive through signals of their own. The leave, delete and transfer questions run the
 * other way: the controller awaits a task that a dialog here completes.
 */
#include "app/group_chat/room/group_chat_screen.h"

#include <glibmm/main.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/radiobutton.h>

#include "app/almanix/almanix_card_sheet.h"
#include "app/almanix/almanix_detection_service.h"
#include "app/almanix/almanix_search_sheet.h"
#include "app/almanix/supplement.h"
#include "app/group_chat/room/room_format.h"
#include "platform/async/completer.h"
#include "ui/accessible.h"
#include "ui/bottom_sheet.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/date_picker.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

struct ReportCategory {
  ModerationEventCategory category;
  const char* label;
  const char* description;
};

// The report dialog builds one choice per entry, in this order, so adding a row here is enough to
// offer another category there.
constexpr ReportCategory kCategories[] = {
    {ModerationEventCategory::self_harm, "Self-harm or suicide",
     "Content encouraging or depicting self-harm"},
    {ModerationEventCategory::violence, "Violence or threats", "Threats or violent content"},
    {ModerationEventCategory::abuse, "Harassment or abuse", "Bullying, harassment, or hate speech"},
    {ModerationEventCategory::spam, "Spam or advertising", "Unwanted commercial content"},
    {ModerationEventCategory::misinformation, "Health misinformation",
     "False or misleading health claims"},
    {ModerationEventCategory::other, "Other", "Content that violates community guidelines"},
};

// The label is managed, so the container it is packed into owns it and the caller must pack it.
// The width limit of 50 characters makes long text wrap instead of stretching the dialog.
Gtk::Label* wrapped(const std::string& text, const std::string& css = {}) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(50);
  if (!css.empty())
    ui::setWidgetCss(*label, css);
  return label;
}

Gtk::Box* titleRow(const std::string& icon, ui::Rgba colour, const std::string& title) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(*Gtk::make_managed<ui::Icon>(icon, 24, colour), Gtk::PACK_SHRINK);
  row->pack_start(*wrapped(title, "font-weight: bold; font-size: 18px;"), Gtk::PACK_SHRINK);
  return row;
}

}  // namespace

// The order of construction matters: the controller comes first because the row hooks and the
// composer are given a reference to it, and the hooks must exist before the message list that
// receives them.
GroupChatScreen::GroupChatScreen(Services services, ChatGroup group)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), services_(std::move(services)) {
  room_ = std::make_unique<ChatRoomController>(services_.room, std::move(group));
  room_->setDetach(services_.detach);
  // The controller awaits these when it needs a decision. They hold a bare pointer to the screen,
  // which works because the screen owns the controller that calls them.
  room_->setPrompts(RoomPrompts{
      .confirmLeave = [this] { return confirmLeave(); },
      .chooseNewOwner = [this](std::vector<GroupMember> m) { return chooseNewOwner(std::move(m)); },
      .confirmDeleteGroup = [this] { return confirmDeleteGroup(); },
  });
  MessageContentView::Actions content;
  content.validateMention = [this](std::string name) {
    return room_->isValidMention(std::move(name));
  };
  // Without the almanix service both supplement callbacks stay empty; mentions work the same
  // either way.
  if (services_.almanix != nullptr) {
    content.detectReferences = [this](std::string text) {
      return services_.almanix->detection.detectReferences(std::move(text));
    };
    content.onSupplementTap = [this](const AlmanixReference& reference) {
      showAlmanixCard(*this, *services_.almanix, reference.key, reference.name);
    };
  }
  content.onMentionTap = [this](const std::string& name) { room_->navigateToMentionedUser(name); };
  hooks_ = std::make_unique<RoomRowHooks>(
      RoomRowHooks{*room_, services_.avatar, [this](const std::string& id) { openProfile(id); },
                   [this](const Message& m, bool own) { showMessageOptions(m, own); }, content});

  buildAppBar();
  pack_start(appBar_, Gtk::PACK_SHRINK);

  loading_.set_size_request(48, 48);
  loading_.set_halign(Gtk::ALIGN_CENTER);
  loading_.set_valign(Gtk::ALIGN_CENTER);
  loading_.start();
  ui::setAccessibleName(loading_, "Loading messages");
  // The names "loading" and "room" given to the two pages are the ones renderOnce() switches
  // between, so they must be changed together.
  body_.add(loading_, "loading");

  // Read once while building: the banner's colours, icon and text stay as they are for the life of
  // the page, unlike the widgets renderOnce() updates.
  const bool encrypted = room_->encrypted();
  ui::setWidgetCss(banner_, encrypted ? "background-color: #E0F2F1; padding: 6px 12px;"
                                      : "background-color: #FFF3E0; padding: 6px 12px;");
  banner_.pack_start(
      *Gtk::make_managed<ui::Icon>(encrypted ? "lock" : "warning", 18,
                                   encrypted ? ui::palette::kTealDark : ui::palette::kOrangeDark),
      Gtk::PACK_SHRINK);
  banner_.pack_start(
      *wrapped(encrypted ? "Messages are secure and encrypted end-to-end."
                         : "\u26A0\uFE0F LEGACY GROUP: Messages are plaintext. Create a new group "
                           "for encryption.",
               encrypted ? "color: #00695C;" : "color: #BF360C;"),
      Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(banner_, Gtk::PACK_SHRINK);

  ui::setWidgetCss(searchBar_, "background-color: #F5F5F5; padding: 4px 8px;");
  searchField_.signal_query_changed().connect(
      [this](const std::string& q) { room_->onSearchChanged(q); });
  searchUp_.set_image(
      *Gtk::make_managed<ui::Icon>("keyboard_arrow_up", 20, ui::palette::kTextDark));
  searchUp_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(searchUp_, "Previous match");
  searchUp_.signal_clicked().connect([this] { room_->previousMatch(); });
  searchDown_.set_image(
      *Gtk::make_managed<ui::Icon>("keyboard_arrow_down", 20, ui::palette::kTextDark));
  searchDown_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(searchDown_, "Next match");
  searchDown_.signal_clicked().connect([this] { room_->nextMatch(); });
  scope_.set_label("Recent");
  ui::setAccessibleName(scope_, "Search scope: Recent");
  // The signal also fires when renderOnce() sets the button from the state. The flag tells that
  // case from a click by the user, so drawing does not change the scope.
  scope_.signal_toggled().connect([this] {
    if (!renderingScope_)
      room_->toggleSearchScope();
  });
  searchBar_.pack_start(searchField_, Gtk::PACK_EXPAND_WIDGET);
  searchBar_.pack_start(searchSpinner_, Gtk::PACK_SHRINK);
  searchBar_.pack_start(searchPosition_, Gtk::PACK_SHRINK);
  searchBar_.pack_start(searchUp_, Gtk::PACK_SHRINK);
  searchBar_.pack_start(searchDown_, Gtk::PACK_SHRINK);
  searchBar_.pack_start(scope_, Gtk::PACK_SHRINK);
  content_.pack_start(searchBar_, Gtk::PACK_SHRINK);

  list_ = Gtk::make_managed<MessageListView>(*hooks_);
  content_.pack_start(*list_, Gtk::PACK_EXPAND_WIDGET);
  composer_ = Gtk::make_managed<RoomComposer>(*room_, [this] {
    if (services_.almanix == nullptr)
      return;
    // The chosen name goes to the controller, which holds the input text, and not straight into
    // the entry.
    showAlmanixSearchSheet(*this, *services_.almanix, [this](const Supplement& supplement) {
      room_->insertSupplement(supplement.name);
    });
  });
  if (services_.almanix == nullptr)
    composer_->set_sensitive(true);
  content_.pack_start(*composer_, Gtk::PACK_SHRINK);
  body_.add(content_, "room");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);

  // These connections are made before the controller is started, so no change, snack or close
  // request from loading is missed. track_obj ties each slot to this widget's lifetime, which a
  // plain lambda capturing the screen would not do.
  room_->signal_changed().connect(sigc::track_obj([this] { render(); }, *this));
  room_->signal_snack().connect(
      sigc::track_obj([this](const RoomSnack& s) { showSnack(s); }, *this));
  room_->signal_dialog().connect(
      sigc::track_obj([this](const RoomDialog& d) { showModerationDialog(d); }, *this));
  room_->signal_scroll_newest().connect(
      sigc::track_obj([this] { list_->scrollToNewest(); }, *this));
  room_->signal_scroll_to().connect(
      sigc::track_obj([this](const std::string& id) { list_->scrollToMessage(id); }, *this));
  room_->signal_input_replaced().connect(sigc::track_obj(
      [this](const std::string& text, std::size_t caret) { composer_->replaceText(text, caret); },
      *this));
  room_->signal_focus_input().connect(
      sigc::track_obj([this] { composer_->entry().grab_focus_without_selecting(); }, *this));
  room_->signal_open_profile().connect(
      sigc::track_obj([this](const std::string& id) { openProfile(id); }, *this));
  room_->signal_close().connect(sigc::track_obj([this] { closeRoom(); }, *this));
  // This has to run before the search bar is excluded from show_all: GTK skips an excluded widget
  // together with its children, so the bar would later open without its field and scope button.
  show_all();
  searchBar_.hide();
  // Shown only while searching, whatever shows the page.
  searchBar_.set_no_show_all(true);
  // Draws the state as it is before loading starts. It follows show_all because a stack switches
  // only to a child that is visible.
  render();
}

GroupChatScreen::~GroupChatScreen() = default;

// A widget is mapped again whenever it is hidden and shown, for example when another page covers
// it for a while. The flag keeps start() to one call, and by the first mapping the page is already
// inside a window.
void GroupChatScreen::on_map() {
  Gtk::Box::on_map();
  if (!started_) {
    started_ = true;
    room_->start();
  }
}

void GroupChatScreen::buildAppBar() {
  appBar_.setTitle(room_->group().name());
  appBar_.titleLabel().set_ellipsize(Pango::ELLIPSIZE_END);
  auto* status = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  ui::setWidgetCss(online_, "color: #00695C;");
  ui::setWidgetCss(unread_,
                   "background-color: #D32F2F; color: #FFFFFF; font-size: 11px; "
                   "font-weight: bold; border-radius: 10px; padding: 2px 8px;");
  // Keeps the constructor's show_all from revealing the badge; renderOnce() alone decides, showing
  // it while the unread count is above 0.
  unread_.set_no_show_all(true);
  status->pack_start(online_, Gtk::PACK_SHRINK);
  status->pack_start(unread_, Gtk::PACK_SHRINK);
  appBar_.addActionWidget(*status);
  // The address is kept because renderOnce() swaps this button's icon, tooltip and accessible name
  // when search opens or closes. It must be set before the first render.
  searchButton_ = &appBar_.addAction(
      "search", "Search messages", [this] { room_->toggleSearch(); }, ui::palette::kTeal);
  appBar_.addAction(
      "calendar_today", "Jump to date", [this] { pickDate(); }, ui::palette::kTeal);
  menuButton_.set_image(*Gtk::make_managed<ui::Icon>("more_vert", 22, ui::palette::kTeal));
  menuButton_.set_relief(Gtk::RELIEF_NONE);
  ui::nameIconControl(menuButton_, "Group menu");
  appBar_.addActionWidget(menuButton_);
  buildMenu();
}

// Runs on each draw but rebuilds only when the mute state or the creator answer differs from what
// the present menu shows. Unrelated changes, such as a new online count, therefore do not replace
// a menu the user has open. The popup test makes the first call build one whatever the remembered
// values are.
void GroupChatScreen::buildMenu() {
  const bool muted = room_->state().isMuted;
  // Who created the group is known only once the signed-in user's id has been read.
  const bool creator = room_->isCreator();
  if (menuMuted_ == muted && menuCreator_ == creator && menuButton_.get_popup() != nullptr)
    return;
  menuMuted_ = muted;
  menuCreator_ = creator;
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  auto* mute =
      Gtk::make_managed<Gtk::MenuItem>(muted ? "Unmute Notifications" : "Mute Notifications");
  // The lambda keeps the mute state the label was made from, so the item does what its text says
  // even if the state has changed since.
  mute->signal_activate().connect(
      [this, muted] { room_->handleMenuAction(muted ? "unmute" : "mute"); });
  menu->append(*mute);
  // Until the user's id is known, the creator also falls into the else branch and gets "Leave
  // Group"; the draw after that sees a different answer and rebuilds the menu.
  if (creator) {
    auto* transfer = Gtk::make_managed<Gtk::MenuItem>("Transfer Ownership");
    transfer->signal_activate().connect([this] { room_->handleMenuAction("transfer"); });
    menu->append(*transfer);
  } else {
    auto* leave = Gtk::make_managed<Gtk::MenuItem>("Leave Group");
    ui::setWidgetCss(*leave, "color: #D32F2F;");
    leave->signal_activate().connect([this] { room_->handleMenuAction("leave"); });
    menu->append(*leave);
  }
  menu->show_all();
  menuButton_.set_popup(*menu);
}

// Setting a widget can run handlers that call the controller, which may announce a change and
// arrive here again. Such a nested call only leaves a request, and the outer loop draws once more
// with the newer state. Drawing must settle: a renderOnce() that caused a change on each pass
// would keep this loop going for ever.
void GroupChatScreen::render() {
  // A change announced while drawing is drawn right after.
  if (rendering_) {
    renderAgain_ = true;
    return;
  }
  rendering_ = true;
  do {
    // Cleared before drawing, not after, so that a request made during the draw survives to the
    // loop's test.
    renderAgain_ = false;
    renderOnce();
  } while (renderAgain_);
  rendering_ = false;
}

// Cheap values are simply written again on each pass. Where setting a widget has side effects or
// builds new ones, a remembered value (shownMuted_, wasSearching_, the menu pair) limits the work
// to real changes.
void GroupChatScreen::renderOnce() {
  const ChatRoomState& s = room_->state();
  body_.set_visible_child(s.isLoading ? "loading" : "room");
  online_.set_text(std::to_string(s.onlineCount) + " online");
  unread_.set_text(std::to_string(s.unreadCount) + " unread");
  unread_.set_visible(s.unreadCount > 0);
  if (s.isMuted != shownMuted_) {
    shownMuted_ = s.isMuted;
    appBar_.setSubtitle(s.isMuted ? "Notifications muted" : "");
  }
  buildMenu();
  // Acts on the moment search opens or closes, not on the state itself. Taking the focus on every
  // draw would pull it out of the message entry or a button whenever something in the room
  // changed.
  if (s.isSearching != wasSearching_) {
    wasSearching_ = s.isSearching;
    searchButton_->set_image(
        *Gtk::make_managed<ui::Icon>(s.isSearching ? "close" : "search", 24, ui::palette::kTeal));
    searchButton_->set_tooltip_text(s.isSearching ? "Close search" : "Search messages");
    ui::nameIconControl(*searchButton_, s.isSearching ? "Close search" : "Search messages");
    searchBar_.set_visible(s.isSearching);
    if (s.isSearching) {
      searchField_.grab_focus();
    } else {
      // Empties the field on closing, so that the next search starts without the old query.
      searchField_.clear();
    }
  }
  if (s.isSearching) {
    searchSpinner_.set_visible(s.isLoadingAllMessages);
    if (s.isLoadingAllMessages)
      searchSpinner_.start();
    // The position and the arrows need a finished load and at least one hit. This also means
    // searchPosition() is not called with a total of 0.
    const bool results = !s.isLoadingAllMessages && !s.searchResults.empty();
    searchPosition_.set_visible(results);
    searchUp_.set_visible(results);
    searchDown_.set_visible(results);
    if (results)
      searchPosition_.set_text(searchPosition(s.currentSearchIndex, s.searchResults.size()));
    // When the state goes from recent to all, set_active(true) emits the toggled signal at once;
    // its handler sees this flag and returns. Without it the handler would call
    // toggleSearchScope() for a change the controller has already made. After a click the button
    // already has the right value and nothing is emitted.
    renderingScope_ = true;
    scope_.set_active(s.searchAllMessages);
    scope_.set_label(s.searchAllMessages ? "All" : "Recent");
    ui::setWidgetCss(scope_, s.searchAllMessages ? "background-image: none; background-color: "
                                                   "#008080; color: #FFFFFF; border-radius: 12px;"
                                                 : "background-image: none; background-color: "
                                                   "#E1E5E8; color: #263238; border-radius: 12px;");
    ui::setAccessibleName(scope_,
                          s.searchAllMessages ? "Search scope: All" : "Search scope: Recent");
    renderingScope_ = false;
  }
  // Rows are built once the room has loaded: their texts, and the members that mentions name,
  // are known by then.
  if (!s.isLoading)
    list_->render();
  // Unlike the list, the composer is drawn while the loading page is still up, so it is current
  // when the room page appears.
  composer_->render();
}

// A page that finds no snackbar host drops the message silently. A plain tone sets no background
// and keeps the snackbar's default.
void GroupChatScreen::showSnack(const RoomSnack& snack) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr)
    return;
  ui::Snackbar bar{.text = snack.text, .duration = snack.duration};
  switch (snack.tone) {
    case RoomSnack::Tone::success:
      bar.background = ui::palette::kTeal;
      break;
    case RoomSnack::Tone::warning:
      bar.background = ui::palette::kOrangeDark;
      break;
    case RoomSnack::Tone::error:
      bar.background = ui::palette::kRed;
      break;
    case RoomSnack::Tone::plain:
      break;
  }
  // A message that waits for "OK" gets 24 hours in place of its own duration, which in practice
  // means until the button is used. The action's callback is empty because there is nothing to do
  // beyond dismissing.
  if (snack.needsOk) {
    bar.duration = std::chrono::hours(24);
    bar.action = ui::SnackbarAction{"OK", [] {}};
  }
  host->show(bar);
}

// Both kinds share one frame and one button but end differently: accepting a warning returns to
// the room, while acknowledging denied access leaves it. The widget name follows the kind too, so
// the two can be told apart from outside.
void GroupChatScreen::showModerationDialog(const RoomDialog& dialog) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  const bool denied = dialog.kind == RoomDialog::Kind::accessDenied;
  if (denied) {
    // Any denied status other than banned gets the suspended title.
    box->pack_start(
        *titleRow("block", ui::palette::kRed,
                  dialog.status.kind == RoomModerationStatus::Kind::banned ? "Account Banned"
                                                                           : "Account Suspended"),
        Gtk::PACK_SHRINK);
    box->pack_start(*wrapped(dialog.status.displayMessage), Gtk::PACK_SHRINK);
    box->pack_start(*wrapped("If you believe this is an error, please contact support.",
                             "font-size: 12px; color: #546E7A;"),
                    Gtk::PACK_SHRINK);
  } else {
    box->pack_start(*titleRow("warning", ui::palette::kOrangeDark, "Moderator Warning"),
                    Gtk::PACK_SHRINK);
    // The moderator's own text is optional; a general sentence takes its place when there is none.
    box->pack_start(*wrapped(dialog.status.message.value_or(
                        "You have received a warning from the moderation team.")),
                    Gtk::PACK_SHRINK);
    box->pack_start(*wrapped("Please review the community guidelines. Continued violations may "
                             "result in muting or suspension.",
                             "font-size: 12px; color: #546E7A;"),
                    Gtk::PACK_SHRINK);
  }
  auto* ok = Gtk::make_managed<Gtk::Button>(denied ? "OK" : "I Understand");
  ok->set_halign(Gtk::ALIGN_END);
  box->pack_start(*ok, Gtk::PACK_SHRINK);
  box->set_name(denied ? "access-denied-dialog" : "warning-dialog");
  box->show_all();
  ok->signal_clicked().connect([box] { ui::ModalLayer::closeFrom(*box, true); });
  // The dialog cannot be dismissed, so the button is the way out. The room is closed from the
  // result callback and not from the click handler, which keeps leaving the page tied to the end
  // of the dialog.
  ui::showDialog(*this, *box, {.dismissible = false}, [this, denied](const std::any&) {
    if (denied)
      closeRoom();
  });
  // Focus is taken after showDialog because a widget must be inside a window to receive it.
  ok->grab_focus();
}

// The handlers keep their own copy of the message. The sheet stays open after this method returns,
// and the reference may point into the controller's list, whose elements can move when live
// messages arrive.
void GroupChatScreen::showMessageOptions(const Message& message, bool own) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  box->set_name("message-options");
  auto* reply = Gtk::make_managed<Gtk::Button>("Reply");
  reply->set_image(*Gtk::make_managed<ui::Icon>("reply", 20, ui::palette::kTeal));
  reply->set_always_show_image(true);
  reply->set_relief(Gtk::RELIEF_NONE);
  reply->set_halign(Gtk::ALIGN_START);
  reply->signal_clicked().connect([this, box, message] {
    ui::ModalLayer::closeFrom(*box);
    room_->startReplyTo(message);
  });
  box->pack_start(*reply, Gtk::PACK_SHRINK);
  // The report entry is left out for the user's own messages; replying is offered for both.
  if (!own) {
    auto* report = Gtk::make_managed<Gtk::Button>();
    auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    lines->pack_start(*Gtk::make_managed<ui::Icon>("flag", 20, ui::palette::kOrangeDark),
                      Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    texts->pack_start(*wrapped("Report Message"), Gtk::PACK_SHRINK);
    texts->pack_start(*wrapped("Flag this message for review", "font-size: 12px; color: #546E7A;"),
                      Gtk::PACK_SHRINK);
    lines->pack_start(*texts, Gtk::PACK_SHRINK);
    report->add(*lines);
    report->set_relief(Gtk::RELIEF_NONE);
    // The button holds a box with an icon and two labels instead of a label of its own, so its
    // spoken name is set explicitly from both lines.
    ui::setAccessibleName(*report, "Report Message, Flag this message for review");
    report->signal_clicked().connect([this, box, message] {
      ui::ModalLayer::closeFrom(*box);
      showReportDialog(message);
    });
    box->pack_start(*report, Gtk::PACK_SHRINK);
  }
  box->show_all();
  ui::showBottomSheet(*this, *box, {.fitContent = true});
  reply->grab_focus();
}

void GroupChatScreen::showReportDialog(const Message& message) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_name("report-dialog");
  box->pack_start(*wrapped("Report Message", "font-weight: bold; font-size: 18px;"),
                  Gtk::PACK_SHRINK);
  box->pack_start(*wrapped("Why are you reporting this message?"), Gtk::PACK_SHRINK);
  // The method returns long before the user picks anything. The shared pointer keeps the choice
  // alive for the radio handlers that write it and the submit handler that reads it.
  auto chosen = std::make_shared<std::optional<ModerationEventCategory>>();
  auto* submit = Gtk::make_managed<Gtk::Button>("Submit Report");
  submit->set_sensitive(false);
  Gtk::RadioButton::Group group;
  // A hidden first member keeps every visible choice unticked at first.
  auto* none = Gtk::make_managed<Gtk::RadioButton>(group);
  // Keeps the show_all on the box below from revealing this button.
  none->set_no_show_all(true);
  for (const ReportCategory& c : kCategories) {
    auto* radio = Gtk::make_managed<Gtk::RadioButton>(group);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    texts->pack_start(*wrapped(c.label), Gtk::PACK_SHRINK);
    texts->pack_start(*wrapped(c.description, "font-size: 12px; color: #546E7A;"),
                      Gtk::PACK_SHRINK);
    radio->add(*texts);
    ui::setAccessibleName(*radio, std::string(c.label) + ", " + c.description);
    // Changing the choice emits this signal twice, once for the button that loses the tick and
    // once for the one that gains it. Going from spam to abuse, the spam handler finds its button
    // inactive and returns, and the abuse handler stores its category.
    radio->signal_toggled().connect([radio, submit, chosen, category = c.category] {
      if (!radio->get_active())
        return;
      *chosen = category;
      submit->set_sensitive(true);
    });
    box->pack_start(*radio, Gtk::PACK_SHRINK);
  }
  // The hidden button is packed although nobody sees it: that gives the managed widget an owner
  // and keeps it in the group for as long as the dialog exists.
  box->pack_start(*none, Gtk::PACK_SHRINK);
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
  cancel->signal_clicked().connect([box] { ui::ModalLayer::closeFrom(*box); });
  ui::setWidgetCss(*submit, "color: #BF360C; font-weight: bold;");
  // A click handler cannot await, so the report is handed to tasks_ to run. Submit stays
  // insensitive until a category has been stored, and the test on the choice guards the
  // dereference.
  submit->signal_clicked().connect([this, box, chosen, message] {
    ui::ModalLayer::closeFrom(*box);
    if (*chosen)
      tasks_.spawn(room_->submitReport(message, **chosen));
  });
  actions->pack_start(*cancel, Gtk::PACK_SHRINK);
  actions->pack_start(*submit, Gtk::PACK_SHRINK);
  box->pack_start(*actions, Gtk::PACK_SHRINK);
  box->show_all();
  ui::showDialog(*this, *box);
}

void GroupChatScreen::pickDate() {
  // The system clock counts in UTC, so rounding down to whole days gives the current UTC day. The
  // same value is the latest day the picker is given, and 1 January 2020 the earliest.
  const auto today = std::chrono::year_month_day(
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  // chrono months and days convert explicitly to unsigned and not to int, hence the double casts.
  const ui::CalendarDate last{static_cast<int>(today.year()),
                              static_cast<int>(unsigned(today.month())),
                              static_cast<int>(unsigned(today.day()))};
  // An empty result means that no day was chosen, and the list stays where it is. A picked day is
  // turned back into chrono types, since that is what jumpToDate() takes.
  ui::showDatePicker(*this, last, ui::CalendarDate{2020, 1, 1}, last,
                     [this](std::optional<ui::CalendarDate> picked) {
                       if (!picked)
                         return;
                       const std::chrono::year_month_day day{
                           std::chrono::year{picked->year},
                           std::chrono::month{static_cast<unsigned>(picked->month)},
                           std::chrono::day{static_cast<unsigned>(picked->day)}};
                       tasks_.spawn(room_->jumpToDate(day));
                     });
}

// Reached both from the controller's close signal and from the access denied dialog, possibly for
// the same event. The flag lets the first call win; a second pop would also take away the page
// underneath.
void GroupChatScreen::closeRoom() {
  if (closing_)
    return;
  closing_ = true;
  // The room may close from inside one of its own tasks: leave the page after it returns.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        if (ui::Navigator* navigator = ui::Navigator::of(*this))
          navigator->pop(true);
      },
      *this));
}

// Serves taps on rows as well as the controller's own requests. It does nothing when no page
// factory was supplied or when the factory returns no page for this user.
void GroupChatScreen::openProfile(const std::string& userId) {
  if (!services_.profileScreen)
    return;
  Gtk::Widget* page = services_.profileScreen(userId);
  if (page == nullptr)
    return;
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->push(*page);
}

async::Task<bool> GroupChatScreen::confirmLeave() {
  auto asking =
      ui::askToConfirm(*this, {.title = "Leave Group",
                               .text = "Are you sure you want to leave \"" + room_->group().name() +
                                       "\"? You will no longer receive messages from this group.",
                               .confirmLabel = "Leave",
                               .name = "leave-dialog"});
  // The answer is optional. A dialog that ends without one counts as a no, so the user leaves only
  // after confirming.
  const auto answer = co_await asking;
  co_return answer.value_or(false);
}

async::Task<bool> GroupChatScreen::confirmDeleteGroup() {
  auto asking = ui::askToConfirm(
      *this, {.title = "Delete Group",
              .text = "You are the only member of this group. Would you like to delete it?\n\n"
                      "This action cannot be undone.",
              .confirmLabel = "Delete",
              .name = "delete-group-dialog"});
  const auto answer = co_await asking;
  // As with leaving, no answer means false; here it matters more, because the deletion cannot be
  // undone.
  co_return answer.value_or(false);
}

// Turns a dialog built on callbacks into a task: the handlers complete the answer, and the
// coroutine sleeps on it at the end. With an empty member list the dialog still opens, offering
// just Cancel.
async::Task<std::optional<GroupMember>> GroupChatScreen::chooseNewOwner(
    std::vector<GroupMember> members) {
  // The handlers capture this by value, and their copies complete the same wait that is awaited
  // below.
  async::Completer<std::optional<GroupMember>> answer;
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->set_name("transfer-dialog");
  box->pack_start(*wrapped("Transfer Ownership", "font-weight: bold; font-size: 18px;"),
                  Gtk::PACK_SHRINK);
  box->pack_start(*wrapped("Select a member to become the new owner:", "color: #546E7A;"),
                  Gtk::PACK_SHRINK);
  for (const GroupMember& member : members) {
    auto* row = Gtk::make_managed<Gtk::Button>();
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line->pack_start(*Gtk::make_managed<ui::Icon>("person", 22, ui::palette::kTextGrey),
                     Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    const auto role = member.role();
    // A missing role, and any role other than founder or admin, is shown as "member".
    const std::string roleName = !role                               ? "member"
                                 : *role == GroupMemberRole::founder ? "founder"
                                 : *role == GroupMemberRole::admin   ? "admin"
                                                                     : "member";
    texts->pack_start(*wrapped(member.userId()), Gtk::PACK_SHRINK);
    texts->pack_start(*wrapped("Role: " + roleName, "font-size: 12px; color: #546E7A;"),
                      Gtk::PACK_SHRINK);
    line->pack_start(*texts, Gtk::PACK_SHRINK);
    row->add(*line);
    row->set_relief(Gtk::RELIEF_NONE);
    ui::setAccessibleName(*row, member.userId() + ", Role: " + roleName);
    // The answer is completed before the dialog closes, because closing runs the dialog's own
    // callback, which completes with none. In the opposite order the chosen member would be lost.
    row->signal_clicked().connect([box, answer, member]() mutable {
      answer.complete(member);
      ui::ModalLayer::closeFrom(*box);
    });
    box->pack_start(*row, Gtk::PACK_SHRINK);
  }
  auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
  cancel->set_halign(Gtk::ALIGN_END);
  // Cancel sets no answer itself; closing leads to the dialog callback below, which reports that
  // nobody was chosen.
  cancel->signal_clicked().connect([box] { ui::ModalLayer::closeFrom(*box); });
  box->pack_start(*cancel, Gtk::PACK_SHRINK);
  box->show_all();
  ui::showDialog(*this, *box, {},
                 [answer](const std::any&) mutable { answer.complete(std::nullopt); });
  auto waiting = answer.wait();
  co_return co_await waiting;
}

}  // namespace ov
