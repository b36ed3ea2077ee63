/*
 * Shows the chat in two pages, consent and conversation, and redraws them from the model's state.
 * Nothing but the outer frame exists until the first on_map(), which calls start() to create the
 * service, the model and the widgets, in that order. From then on widget handlers dispatch actions
 * to the model, and its change signal leads to render(), at most once per frame while an answer
 * streams in. The saved conversations sit in a side column in a wide window and in a drawer in a
 * narrow one; sessionList_ points to whichever list is alive.
 */
#include "app/twin_chat/rura_riva_screen.h"

#include <gtkmm/checkmenuitem.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <gtkmm/window.h>

#include "app/l10n/app_language.h"
#include "app/l10n/app_localizations.h"
#include "app/l10n/language_menu_button.h"
#include "app/services/store_links.h"
#include "app/twin_chat/chat_bubble.h"
#include "app/twin_chat/chat_composer.h"
#include "app/twin_chat/chat_dialogs.h"
#include "app/twin_chat/chat_empty_state.h"
#include "app/twin_chat/chat_message_list.h"
#include "app/twin_chat/chat_session_list.h"
#include "app/twin_chat/citation_sheet.h"
#include "app/twin_chat/consent_view.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/prefs/async_preferences.h"
#include "ui/accessible.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/pane_cycle.h"
#include "ui/snackbar_host.h"
#include "ui/wrapped_label.h"

namespace ov {

namespace {

using namespace ui::palette;
// The same key is read in readSidebarPreference() and written in setSidebar(); a change here loses
// the stored choice.
constexpr const char* kSidebarKey = "ruraRivaSidebarOpen";
constexpr int kSideOpenWidth = 300;
constexpr int kRailWidth = 60;

// The button shows only an icon, so the name is what assistive technology gets. The widget name is
// for lookup and styling and is not translated.
Gtk::Button* iconButton(const std::string& icon, const std::string& name,
                        const std::string& widgetName) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->add(*Gtk::make_managed<ui::Icon>(icon, 22, kTextDark));
  button->set_name(widgetName);
  ui::addClasses(*button, {"ov-icon-button"});
  ui::nameIconControl(*button, name);
  return button;
}

}  // namespace

// Leaves the content to start(), because texts, language and navigator are looked up from this
// widget and it has no place in a window yet.
RuraRivaScreen::RuraRivaScreen(ReportChatContext& context, std::string custID,
                               ReportScreens reportScreens, std::optional<std::string> panel)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      context_(context),
      custID_(std::move(custID)),
      reportScreens_(std::move(reportScreens)),
      panel_(std::move(panel)) {
  set_name("rura-riva-screen");
  ui::addClasses(*this, {"ov-page"});
  pages_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

RuraRivaScreen::~RuraRivaScreen() {
  // Set first, so that callbacks that still run during teardown turn back before they touch
  // widgets.
  closing_ = true;
  // The answer stream and loads end before the widgets they update.
  model_.reset();
}

// Mapping can happen many times, for instance on return from another page. Only the first one
// builds the screen; later ones draw a change whose frame callback did not get to run.
void RuraRivaScreen::on_map() {
  Gtk::Box::on_map();
  if (!started_)
    start();
  else if (renderQueued_)
    render();
}

// Limits drawing while an answer streams: if five events arrive within one frame, the first queues
// a render and the other four return, and that single render shows all five. When idle or unmapped
// it draws at once rather than wait for the frame clock.
void RuraRivaScreen::onModelChanged() {
  if (!model_->state().busy || !get_mapped()) {
    render();
    return;
  }
  if (renderQueued_)
    return;
  renderQueued_ = true;
  add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
    // A render by another path clears the flag, which makes this callback a no-op.
    if (renderQueued_ && !closing_)
      render();
    // Returning false removes the callback after one run.
    return false;
  });
}

void RuraRivaScreen::start() {
  // Set before anything else, so a second mapping cannot build the screen twice.
  started_ = true;
  // The back key (Escape) closes the drawer before it leaves the page.
  if (ui::Navigator* navigator = ui::Navigator::of(*this)) {
    // Returning true tells the navigator that the key was used up; false lets it leave the page.
    navigator->setBackHandler(*this, [this] {
      if (!drawerOpen())
        return false;
      closeDrawer();
      return true;
    });
  }
  texts_ = &AppLocalizations::of(*this);
  // Each screen has a service of its own, made from a copy of the shared settings. The model and
  // the session lists keep plain pointers to it, so it is created before them and the destructor
  // ends the model first.
  service_ = std::make_unique<RuraRivaService>(context_.service);
  RuraRivaModel::Dependencies deps;
  deps.service = service_.get();
  deps.beta = &context_.beta;
  deps.texts = texts_;
  deps.zoneId = context_.service.zoneId;
  deps.askFeedback = [this] { return askAnswerFeedback(*this, *texts_); };
  deps.confirmDeleteAll = [this]() -> async::Task<bool> {
    auto asking = ui::askToConfirm(*this, {.title = texts_->chatDeleteAllTitle(),
                                           .text = texts_->chatDeleteAllBody(),
                                           .cancelLabel = texts_->cancel(),
                                           .confirmLabel = texts_->chatDeleteAllButton(),
                                           .name = "chat-delete-all-dialog",
                                           .confirmStyle = ui::ConfirmStyle::filled});
    // A dialog closed without a choice gives no value, which counts as "no": nothing is deleted by
    // accident.
    std::optional<bool> yes = co_await asking;
    co_return yes.value_or(false);
  };
  model_ =
      std::make_unique<RuraRivaModel>(std::move(deps), custID_, panel_, AppLanguage::codeOf(*this));

  consentBar_.setTitle(texts_->toolAskAboutReports());
  consentBar_.addActionWidget(*Gtk::make_managed<LanguageMenuButton>());
  consentPage_.pack_start(consentBar_, Gtk::PACK_SHRINK);
  consentPage_.pack_start(consentBody_, Gtk::PACK_EXPAND_WIDGET);
  consentPage_.set_name("chat-consent-page");
  pages_.add(consentPage_, "consent");
  // Has to come before the signals are connected and before render(), since both use the widgets
  // it creates.
  buildChatPage();
  pages_.add(chatOverlay_, "chat");
  pages_.show_all();

  // track_obj ties the handler to this widget, so it is disconnected when the screen goes away.
  model_->signal_changed().connect(sigc::track_obj([this] { onModelChanged(); }, *this));
  model_->signal_snack().connect(
      sigc::track_obj([this](const std::string& text) { showSnack(text); }, *this));
  model_->signal_scroll().connect(sigc::track_obj([this] { messageList_->scrollToEnd(); }, *this));
  // Reading is asynchronous: the side may first appear in its default form and is rebuilt if the
  // stored choice differs.
  scope_.spawn(readSidebarPreference());
  model_->start();
  // Draws the starting state without waiting for an answer; while consent is being checked this is
  // the spinner.
  render();
}

async::Task<void> RuraRivaScreen::readSidebarPreference() {
  try {
    auto reading = context_.preferences.getBool(kSidebarKey);
    std::optional<bool> stored = co_await reading;
    // With nothing stored, or the same value, the side is left alone and no rebuild takes place.
    if (stored && *stored != sidebarOpen_) {
      sidebarOpen_ = *stored;
      renderSide();
    }
  } catch (...) {
    async::rethrowIfCancelled();
    // The default (expanded) stays.
  }
}

// Assembles the conversation page from the top down: the app bar, then a row with the side column
// and the conversation column, with the drawer laid over all of it. It runs once; the render
// methods only change what is built here.
void RuraRivaScreen::buildChatPage() {
  appBar_.setTitle(texts_->toolAskAboutReports());
  appBar_.titleLabel().set_ellipsize(Pango::ELLIPSIZE_END);
  newChat_ = iconButton("add_comment", texts_->chatNewConversation(), "chat-new");
  newChat_->signal_clicked().connect([this] { model_->dispatch(chat_action::NewChat{}); });
  appBar_.addActionWidget(*newChat_);
  history_ = iconButton("history", texts_->chatConversations(), "chat-history");
  history_->signal_clicked().connect([this] { openDrawer(); });
  appBar_.addActionWidget(*history_);
  overflow_ = Gtk::make_managed<Gtk::MenuButton>();
  overflow_->set_name("chat-menu");
  overflow_->set_relief(Gtk::RELIEF_NONE);
  overflow_->add(*Gtk::make_managed<ui::Icon>("more_vert", 22, kTextDark));
  ui::nameIconControl(*overflow_, texts_->chatConversationMenu());
  appBar_.addActionWidget(*overflow_);
  chatPage_.pack_start(appBar_, Gtk::PACK_SHRINK);

  side_.set_name("chat-side");
  // Exactly the side's width, whatever its content would like.
  sideFrame_.set_policy(Gtk::POLICY_EXTERNAL, Gtk::POLICY_NEVER);
  // A scrolled window does not normally ask for its child's natural width; this makes it do so.
  sideFrame_.set_propagate_natural_width(true);
  // Labels below that fill their width must not make the side take the window's spare width.
  sideFrame_.set_hexpand(false);
  sideFrame_.add(side_);
  row_.pack_start(sideFrame_, Gtk::PACK_SHRINK);
  row_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_VERTICAL), Gtk::PACK_SHRINK);

  auto* disclaimer =
      Gtk::make_managed<ui::WrappedLabel>(texts_->chatDisclaimer(), Pango::WRAP_WORD);
  disclaimer->set_name("chat-disclaimer");
  // The rule, as under the app bar, marks where the scrolled conversation goes under the strip.
  ui::setWidgetCss(*disclaimer, "background-color: " + kAmberPale.css() +
                                    "; border-bottom: 1px solid " + kBorder.css() +
                                    "; padding: 6px 12px; font-size: 12px;");
  column_.pack_start(*disclaimer, Gtk::PACK_SHRINK);

  // The names "loading", "messages" and "empty" given to this stack's pages are the ones
  // renderMessages() switches between.
  auto* loading = Gtk::make_managed<Gtk::Spinner>();
  loading->start();
  loading->set_size_request(32, 32);
  messageArea_.add(*loading, "loading");
  messageList_ = Gtk::make_managed<ChatMessageList>(
      context_.almanix, *texts_,
      ChatBubble::Actions{
          .onRate =
              [this](int id, const std::string& rating) {
                model_->dispatch(chat_action::Rate{id, rating});
              },
          .onOpenStore = [this](const std::string& panel) { openStore(panel); },
          .onContinue = [this] { model_->continueAnswer(); },
          .onCitation = [this](const ChatMessage& message,
                               const std::string& id) { showCitation(message, id); }});
  // Sideways scrolling only for what cannot wrap (a wide table in an answer), which must not set
  // the window's minimum width.
  messageList_->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  messageArea_.add(*messageList_, "messages");
  // A suggested question is sent directly, without first being placed in the composer.
  auto* empty = Gtk::make_managed<ChatEmptyState>(
      *texts_, [this](const std::string& question) { model_->send(question); });
  messageArea_.add(*empty, "empty");
  column_.pack_start(messageArea_, Gtk::PACK_EXPAND_WIDGET);
  // The composer keeps no truth of its own: each edit goes to the model as an action, and sending
  // without a text leaves it to the reducer to use what was typed.
  composer_ = Gtk::make_managed<ChatComposer>(
      *texts_,
      ChatComposer::Actions{
          .onSend = [this] { model_->send(); },
          .onEdited =
              [this](const std::string& text) {
                model_->dispatch(chat_action::ComposerEdited{text});
              },
          .onToggleDeep = [this](bool on) { model_->dispatch(chat_action::ToggleDeep{on}); }});
  column_.pack_start(*composer_, Gtk::PACK_SHRINK);
  row_.pack_start(column_, Gtk::PACK_EXPAND_WIDGET);
  chatPage_.pack_start(row_, Gtk::PACK_EXPAND_WIDGET);
  // The page is the overlay's main child and decides its size; the drawer added below floats above
  // it and takes no room from the conversation.
  chatOverlay_.add(chatPage_);
  // F6 moves between the app bar, the saved conversations (side or drawer) and the conversation.
  ui::markPane(appBar_);
  ui::markPane(sideFrame_);
  ui::markPane(column_);
  ui::markPane(drawerBox_);

  drawer_.set_name("chat-drawer");
  drawer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_LEFT);
  // Held against the end edge at full height, so the reveal slides it in from that side.
  drawer_.set_halign(Gtk::ALIGN_END);
  drawer_.set_valign(Gtk::ALIGN_FILL);
  // Asks for at least 340 pixels in width; -1 leaves the height to the layout.
  drawerBox_.set_size_request(340, -1);
  ui::setWidgetCss(drawerBox_, "background-color: " + kWhite.css() + "; border-left: 1px solid " +
                                   kBorder.css() + ";");
  drawer_.add(drawerBox_);
  drawer_.set_reveal_child(false);
  chatOverlay_.add_overlay(drawer_);
}

// Creates a list for either place. In the drawer, choosing or starting a conversation also closes
// the drawer; in the side column the list stays and gets a collapse action instead. The caller
// stores the pointer in sessionList_ and adds the widget to a container, which then owns it.
ChatSessionList* RuraRivaScreen::makeSessionList(bool inDrawer) {
  ChatSessionListModel::Dependencies deps;
  deps.service = service_.get();
  deps.timers = &context_.timers;
  deps.texts = texts_;
  deps.confirmDelete = [this](const ChatSession& session) -> async::Task<bool> {
    auto asking = ui::askToConfirm(*this, {.title = texts_->chatDeleteOneTitle(),
                                           .text = texts_->chatDeleteOneBody(session.title),
                                           .cancelLabel = texts_->cancel(),
                                           .confirmLabel = texts_->chatDelete(),
                                           .name = "chat-delete-dialog",
                                           .confirmStyle = ui::ConfirmStyle::filled});
    // As with deleting everything, a dismissed dialog means the conversation is kept.
    std::optional<bool> yes = co_await asking;
    co_return yes.value_or(false);
  };
  deps.askTitle = [this](const ChatSession& session) {
    return askConversationTitle(*this, *texts_, session.title);
  };
  // The list has done the deletion by then; the model is told because the open conversation may be
  // the deleted one.
  deps.onDeleted = [this](const std::string& id) {
    model_->dispatch(chat_action::SessionDeleted{id});
  };
  ChatSessionList::Actions actions;
  actions.onNew = [this, inDrawer] {
    if (inDrawer)
      closeDrawer();
    model_->dispatch(chat_action::NewChat{});
  };
  actions.onOpen = [this, inDrawer](const std::string& id) {
    if (inDrawer)
      closeDrawer();
    model_->dispatch(chat_action::OpenSession{id});
  };
  // Left unset in the drawer, which is closed rather than collapsed.
  if (!inDrawer)
    actions.onCollapse = [this] { setSidebar(false); };
  auto* list = Gtk::make_managed<ChatSessionList>(std::move(deps), *context_.service.clock, custID_,
                                                  std::move(actions));
  // Brought up to date here, as the next render may be a long time off when the model is idle.
  const ChatScreenState& state = model_->state();
  list->update(state.sessionId, state.sessionsTick, state.busy);
  return list;
}

// Applies the choice at once and stores it in the background. If storing fails, the choice still
// holds for this screen and is merely not remembered.
void RuraRivaScreen::setSidebar(bool open) {
  sidebarOpen_ = open;
  // The lambda captures nothing and takes its values as parameters. A coroutine keeps its
  // parameters but not the lambda object, which is gone after this statement, so captures would
  // dangle.
  scope_.spawn([](prefs::AsyncPreferences& preferences, bool value) -> async::Task<void> {
    try {
      auto writing = preferences.set(kSidebarKey, value);
      co_await writing;
    } catch (...) {
      async::rethrowIfCancelled();
    }
  }(context_.preferences, open));
  renderSide();
}

// Builds a new list on every opening, so the drawer does not show one left from before.
void RuraRivaScreen::openDrawer() {
  for (Gtk::Widget* child : drawerBox_.get_children())
    ui::discardChild(drawerBox_, *child);
  // From here render() updates the drawer's list through this pointer.
  sessionList_ = makeSessionList(true);
  drawerBox_.pack_start(*sessionList_, Gtk::PACK_EXPAND_WIDGET);
  drawerBox_.show_all();
  drawer_.set_reveal_child(true);
  // The drawer takes the focus once it is shown; before that the field cannot hold it.
  Glib::signal_idle().connect_once(sigc::track_obj(
      [this] {
        // The drawer may have been closed again before the idle callback runs, which leaves no
        // list to focus.
        if (sessionList_)
          sessionList_->searchField().grab_focus();
      },
      *this));
}

void RuraRivaScreen::closeDrawer() {
  // Makes the call harmless when nothing is open; renderSide() makes it on every pass in a wide
  // window.
  if (closing_ || !drawer_.get_reveal_child())
    return;
  drawer_.set_reveal_child(false);
  for (Gtk::Widget* child : drawerBox_.get_children())
    ui::discardChild(drawerBox_, *child);
  // The list was just discarded, so the pointer must not survive it: render() and the idle
  // callback test it before use.
  sessionList_ = nullptr;
  // Puts the keyboard focus back on the button that opens the drawer, instead of leaving it with a
  // removed widget.
  if (history_)
    history_->grab_focus();
}

// Decides between the wide and narrow layout from the window's width, not the screen's own, which
// is only the fallback outside a window.
void RuraRivaScreen::on_size_allocate(Gtk::Allocation& allocation) {
  int width = allocation.get_width();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
    width = window->get_width();
  const bool wide = width >= kWideWidth;
  Gtk::Box::on_size_allocate(allocation);
  if (closing_)
    return;
  // The rebuild is put off to an idle callback because adding and removing children in the middle
  // of a size allocation would disturb the layout pass under way.
  if (wide != wide_ && started_) {
    // Stored before the callback runs, so further allocations of the same kind queue no second
    // rebuild.
    wide_ = wide;
    Glib::signal_idle().connect_once(sigc::track_obj([this] { renderSide(); }, *this));
  } else {
    // Before start() there is nothing to rebuild; the value is kept for the first renderSide().
    wide_ = wide;
  }
}

void RuraRivaScreen::renderSide() {
  // The widgets used below exist only between start() and teardown.
  if (!started_ || closing_)
    return;
  // The history button opens the drawer, which only the narrow layout needs.
  history_->set_visible(!wide_);
  if (wide_)
    closeDrawer();
  // The stored choice applies to wide windows alone; a narrow one never shows the expanded side,
  // yet sidebarOpen_ keeps its value for when the window grows.
  const bool expanded = wide_ && sidebarOpen_;
  if (sideBuilt_ && sideBuiltOpen_ == expanded && (wide_ || side_.get_children().empty()))
    return;
  for (Gtk::Widget* child : side_.get_children())
    ui::discardChild(side_, *child);
  // With the drawer closed, the pointer can only refer to the side list discarded above. With it
  // open, it refers to the drawer's list, which is still alive.
  if (!drawer_.get_reveal_child())
    sessionList_ = nullptr;
  sideBuilt_ = true;
  sideBuiltOpen_ = expanded;
  sideFrame_.set_visible(wide_);
  if (!wide_)
    return;
  sideWidth_.moveTo(expanded ? kSideOpenWidth : kRailWidth);
  if (expanded) {
    sessionList_ = makeSessionList(false);
    // Laid out at its full width from the start: it does not reflow while the side widens. Its
    // margins come on top of the request, so they are taken off it, else its end is clipped.
    sessionList_->set_size_request(
        kSideOpenWidth - sessionList_->get_margin_start() - sessionList_->get_margin_end(), -1);
    // Start alignment keeps the requested width while the frame is still narrower. With margins of
    // 8 on each side the request is 300 - 16 = 284, and the margins bring it back to 300.
    sessionList_->set_halign(Gtk::ALIGN_START);
    side_.pack_start(*sessionList_, Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto* open = iconButton("menu", texts_->chatOpenSidebar(), "chat-open-sidebar");
    open->signal_clicked().connect([this] { setSidebar(true); });
    auto* add = iconButton("add_comment", texts_->chatNewConversation(), "chat-rail-new");
    add->set_sensitive(!model_->state().busy);
    add->signal_clicked().connect([this] { model_->dispatch(chat_action::NewChat{}); });
    auto* history = iconButton("history", texts_->chatConversations(), "chat-rail-history");
    // The rail has no room for a list, so its history button widens the side, just as the menu
    // button does.
    history->signal_clicked().connect([this] { setSidebar(true); });
    for (Gtk::Button* button : {open, add, history}) {
      button->set_halign(Gtk::ALIGN_CENTER);
      button->set_margin_top(8);
      side_.pack_start(*button, Gtk::PACK_SHRINK);
    }
  }
  sideFrame_.show_all();
}

// Brings every part in line with the state. It may be called at any time after start() and as
// often as needed: the costly parts compare with what was last shown and are skipped when nothing
// changed.
void RuraRivaScreen::render() {
  // Cleared first, so a change that arrives later can queue a new frame.
  renderQueued_ = false;
  const ChatScreenState& state = model_->state();
  // Consent comes before everything else: while it is being checked or is pending, no part of the
  // conversation is updated.
  if (state.checkingConsent || state.consent) {
    pages_.set_visible_child("consent");
    renderConsent();
    return;
  }
  // Once consent is settled the view is dropped, and the remembered identity with it; otherwise
  // renderConsent() would take the same consent, asked for again later, as already on show.
  if (consentView_) {
    ui::discardChild(consentBody_, *consentView_);
    consentView_ = nullptr;
    consentShown_.clear();
  }
  // Read before the switch on the next line, after which the answer would always be "chat".
  const bool firstShow = pages_.get_visible_child_name() != "chat";
  pages_.set_visible_child("chat");
  if (firstShow || !sideBuilt_)
    renderSide();
  newChat_->set_sensitive(!state.busy);
  // Rebuilt only when the flag differs, so that ordinary renders during a streamed answer leave an
  // open menu alone.
  if (menuPractitioner_ != state.practitioner) {
    menuPractitioner_ = state.practitioner;
    buildMenu(state.practitioner);
  }
  if (sessionList_)
    sessionList_->update(state.sessionId, state.sessionsTick, state.busy);
  // The text is written back only when the reducer raised the revision, for example to replace it.
  // Doing so on every render would overwrite the field while the user types.
  if (state.composerRevision != lastComposerRevision_) {
    lastComposerRevision_ = state.composerRevision;
    composer_->setText(state.composer);
  }
  // A conversation being loaded blocks the composer in the same way as an answer in progress.
  composer_->show(state.busy || state.loadingSession, state.deep, state.deepOn);
  renderMessages();
}

void RuraRivaScreen::buildMenu(bool practitionerOn) {
  // The overflow menu follows the practitioner flag.
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  auto* practitioner = Gtk::make_managed<Gtk::CheckMenuItem>(texts_->chatPractitionerMenu());
  // Set before the handler is connected: GTK emits "activate" on a change of the check mark, which
  // would dispatch a toggle nobody asked for.
  practitioner->set_active(practitionerOn);
  practitioner->signal_activate().connect(
      [this] { model_->dispatch(chat_action::TogglePractitioner{}); });
  auto* deleteAll = Gtk::make_managed<Gtk::MenuItem>(texts_->chatDeleteAllMenu());
  deleteAll->signal_activate().connect([this] { model_->deleteAll(); });
  menu->append(*practitioner);
  menu->append(*deleteAll);
  menu->show_all();
  overflow_->set_popup(*menu);
}

void RuraRivaScreen::renderConsent() {
  const ChatScreenState& state = model_->state();
  // The identity serves as the key of what is on show; "checking" stands for the spinner, when
  // there is no consent yet.
  const std::string identity = state.consent ? state.consent->identity() : std::string("checking");
  // Skipping an unchanged consent keeps the view the user is reading, with whatever state it has,
  // instead of replacing it on each render.
  if (identity == consentShown_)
    return;
  consentShown_ = identity;
  for (Gtk::Widget* child : consentBody_.get_children())
    ui::discardChild(consentBody_, *child);
  // The old view went with the children above, and the spinner branch below returns without
  // setting a new one.
  consentView_ = nullptr;
  if (!state.consent) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->start();
    spinner->set_size_request(32, 32);
    spinner->set_vexpand(true);
    consentBody_.pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
    consentBody_.show_all();
    return;
  }
  consentView_ = Gtk::make_managed<ConsentView>(
      *state.consent, *service_, *texts_,
      ConsentView::Actions{
          .onAccepted = [this] { model_->dispatch(chat_action::ConsentAccepted{}); },
          .onConsentChanged =
              [this](const ChatConsent& consent) {
                // Puts the changed consent into the state; its new identity then makes the next
                // render build a fresh view.
                model_->dispatch(chat_action::ConsentChanged{consent});
              },
          .openPolicy =
              [this](const std::string& url) {
                if (context_.openExternal)
                  context_.openExternal(*this, url);
              },
          .onNotNow =
              [this] {
                // Declining leaves the screen and dispatches nothing, so the consent stays
                // pending.
                if (ui::Navigator* navigator = ui::Navigator::of(*this))
                  navigator->pop();
              }});
  consentBody_.pack_start(*consentView_, Gtk::PACK_EXPAND_WIDGET);
  consentBody_.show_all();
}

// Picks one of three pages, with loading first, then empty, then the messages.
void RuraRivaScreen::renderMessages() {
  const ChatScreenState& state = model_->state();
  if (state.loadingSession) {
    messageArea_.set_visible_child("loading");
    // Returns before the list is updated, so the previous conversation stays in it, hidden behind
    // the spinner.
    return;
  }
  if (state.messages.empty()) {
    messageArea_.set_visible_child("empty");
  } else {
    messageArea_.set_visible_child("messages");
  }
  // Also called with no messages, so the hidden list follows the state and does not hold on to an
  // earlier conversation.
  messageList_->update(state.messages, !state.busy);
}

// Looks the citation up by id within the message. An unknown id still opens the sheet, but without
// a citation and without a way to open a report.
void RuraRivaScreen::showCitation(const ChatMessage& message, const std::string& citationId) {
  std::optional<ChatCitation> citation;
  for (const ChatCitation& c : message.citations) {
    if (c.id == citationId) {
      // Copied, so the sheet does not depend on the message staying in place while it is open.
      citation = c;
      break;
    }
  }
  std::function<Gtk::Widget*()> open;
  if (citation) {
    // Not every panel has a report screen; without one the opener stays empty, and the sheet is
    // told so by the empty function.
    if (const ReportScreenBuilder* builder = reportEntryFor(reportScreens_, citation->panel))
      open = *builder;
  }
  showCitationSheet(*this, *texts_, citation, std::move(open));
}

// Opens the store page for a panel's product, or the link without a product when the panel has
// none.
void RuraRivaScreen::openStore(const std::string& panel) {
  std::optional<std::string> sku = storeSkuForPanel(panel);
  // The view passed here points into sku, which therefore has to be a named local that lives
  // through the call.
  const std::string url =
      storeUrl(custID_, "app_twin_chat", sku ? std::optional<std::string_view>(*sku) : std::nullopt,
               context_.settings);
  if (context_.openExternal)
    context_.openExternal(*this, url);
}

// Without a snackbar host around the screen the text is dropped.
void RuraRivaScreen::showSnack(const std::string& text) {
  if (auto* host = ui::SnackbarHost::of(*this))
    host->show(text);
}

}  // namespace ov
