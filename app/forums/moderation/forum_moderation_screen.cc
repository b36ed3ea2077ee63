/*
 * Shows the moderation queue as GTK widgets and turns clicks into calls on the model. The model
 * drives the display: its change signal leads to render(), which picks the loading, denied or tabs
 * page and rebuilds the cards after a load. Card buttons call the model directly or first go
 * through a form dialog that collects a note. Results come back only through the model's signals,
 * as a new state, a notice or a post to open. The cards and the list of guarded buttons are
 * rebuilt together, since that list holds raw pointers into the cards.
 */
#include "app/forums/moderation/forum_moderation_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/scrolledwindow.h>

#include "app/group_chat/groups/chat_form_dialog.h"
#include "app/widgets/styled_label.h"
#include "platform/text/utf16.h"
#include "ui/accessible.h"
#include "ui/bounded_width.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/loading_indicator.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

// Counted in UTF-16 code units, not in bytes or visible characters.
constexpr std::size_t kNoteMaxLength = 500;
std::string smallGrey() {
  return "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";";
}

// Text and border share the one colour, so a caller varies a chip by a single argument. The label
// is managed and belongs to the container it is packed into.
Gtk::Widget& chip(const std::string& text, ui::Rgba colour) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  ui::setWidgetCss(*label, "font-size: 12px; padding: 2px 8px; border-radius: 10px; color: " +
                               colour.css() + "; border: 1px solid " + colour.css() + ";");
  return *label;
}

// The reported or removed text: selectable, in a light grey bordered box.
Gtk::Widget& quote(const std::string& text) {
  Gtk::Label& label = styledLabel(text, "font-size: 13px;");
  label.set_selectable(true);
  // GTK applies the line limit only to a wrapping label that also has an ellipsize mode, so the
  // two calls belong together; without the second, a long post would stretch its card.
  label.set_lines(12);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  return *Gtk::make_managed<ui::Card>(
      label, ui::CardStyle{.background = ui::palette::kGreyLight, .radius = 8, .inset = 10});
}

// The note as the dialog's field allows it.
std::string limitedNote(std::string note) {
  // The length is measured in UTF-16 units but the string is cut in UTF-8 bytes, hence the
  // conversion. For example, 600 letters "é" are 600 units and 1200 bytes; the cut falls after 500
  // units, which is byte 1000. A note of exactly 500 units stays whole.
  if (text::utf16Length(note) > kNoteMaxLength)
    note.resize(text::utf8Offset(note, kNoteMaxLength));
  return note;
}

}  // namespace

// Builds the fixed frame first, then connects the model, and starts loading last. The cards come
// later, from render().
ForumModerationScreen::ForumModerationScreen(
    std::unique_ptr<ForumModerationModel> model,
    std::function<Gtk::Widget*(const ForumPost& post)> postScreen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      model_(std::move(model)),
      postScreen_(std::move(postScreen)) {
  set_name("forum-moderation-screen");
  ui::setWidgetCss(appBar_.titleLabel(), "color: #BF360C;");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  body_.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  body_.add(*Gtk::make_managed<ui::LoadingIndicator>(), "loading");
  ui::setWidgetCss(denied_, "font-size: 16px; color: " + ui::palette::kTextGrey.css() + ";");
  body_.add(denied_, "denied");
  // Parallel to lists_ and tabLabels_: index 0 is reports, 1 removed and 2 restrictions. render()
  // fills the tabs by the same numbers, so a change of order has to be made in both places.
  static constexpr std::array<const char*, 3> kTabNames = {"reports-tab", "removed-tab",
                                                           "restrictions-tab"};
  for (std::size_t i = 0; i < lists_.size(); ++i) {
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    list->set_margin_top(12);
    list->set_margin_bottom(24);
    list->set_margin_start(16);
    list->set_margin_end(16);
    list->set_name(kTabNames[i]);
    auto* bounded = Gtk::make_managed<ui::BoundedWidth>(1.0, 800);
    bounded->add(*list);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    // With no horizontal scrolling, a card gets the width of the window and long text has to wrap;
    // only the height scrolls.
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(*bounded);
    tabLabels_[i] = Gtk::make_managed<Gtk::Label>();
    tabs_.append_page(*scroller, *tabLabels_[i]);
    lists_[i] = list;
  }
  ui::setAccessibleName(tabs_, "Forum moderation queue");
  body_.add(tabs_, "tabs");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // Comes before the first render(), because a Gtk::Stack switches only to a child that is itself
  // visible.
  show_all();

  // All three handlers are tracked against this screen, so the signals drop them when it is
  // destroyed and none runs on a dead object.
  model_->signalChanged().connect(sigc::track_obj([this] { render(); }, *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const ForumQueueNotice& notice) { showNotice(notice); }, *this));
  model_->signalOpenPost().connect(sigc::track_obj(
      [this](const ForumPost& post) {
        ui::Navigator* navigator = ui::Navigator::of(*this);
        // Without a surrounding navigator or a screen factory the request is dropped silently; a
        // factory that returns null likewise pushes nothing.
        if (navigator == nullptr || !postScreen_)
          return;
        if (Gtk::Widget* screen = postScreen_(post))
          navigator->push(*screen);
      },
      *this));
  // Shows the loading page at once from the model's initial state. load() follows the connections
  // so that no change it signals is missed.
  render();
  model_->load();
}

// The actions exist only for an admin whose queue is loaded. They are rebuilt just when that
// condition flips, so the frequent busy changes leave the app bar alone. During a reload they
// disappear, and Refresh cannot be pressed twice.
void ForumModerationScreen::renderToolbar() {
  const ForumQueueState& state = model_->state();
  const bool wanted = state.isAdmin && !state.loading;
  if (wanted == toolbarShown_)
    return;
  toolbarShown_ = wanted;
  appBar_.clearActions();
  if (!wanted)
    return;
  appBar_.addAction(
      "badge", "Change a forum name", [this] { changeMemberName(); }, ui::palette::kOrangeDark);
  appBar_.addAction(
      "refresh", "Refresh", [this] { model_->load(); }, ui::palette::kOrangeDark);
}

// Runs on every model change but rebuilds the cards only on the first pass after loading. A mere
// busy change falls through to the last loop, which keeps the selected tab, the scroll position
// and any open menu's widgets.
void ForumModerationScreen::render() {
  const ForumQueueState& state = model_->state();
  renderToolbar();
  if (state.loading || !state.isAdmin) {
    // Remembers that a load was seen until the tabs are really filled. If loading ends without
    // admin rights the flag stays set, so a later state with rights still builds the cards.
    wasLoading_ = wasLoading_ || state.loading;
    body_.set_visible_child(state.loading ? "loading" : "denied");
    return;
  }
  if (wasLoading_) {
    wasLoading_ = false;
    // Must happen before the tabs are refilled: the old buttons are discarded there, and the new
    // cards append theirs. Clearing later would lose the new buttons, and not clearing would leave
    // dangling pointers for the loop below.
    actionButtons_.clear();
    fillTab(0, state.reports, "No reports waiting for review", &ForumModerationScreen::reportCard);
    fillTab(1, state.removed, "Nothing is removed right now", &ForumModerationScreen::removedCard);
    fillTab(2, state.restrictions, "Nobody is muted or banned",
            &ForumModerationScreen::restrictionCard);
    tabLabels_[0]->set_text("Reports (" + std::to_string(state.reports.size()) + ")");
    tabLabels_[1]->set_text("Removed (" + std::to_string(state.removed.size()) + ")");
    tabLabels_[2]->set_text("Restricted (" + std::to_string(state.restrictions.size()) + ")");
    body_.set_visible_child("tabs");
    // Every finished load returns to the reports tab, also one that follows a moderator action.
    tabs_.set_current_page(0);
  }
  // Runs after a rebuild too, so freshly made buttons pick up the current busy state.
  for (Gtk::Widget* button : actionButtons_)
    button->set_sensitive(!state.busy);
}

// Replaces the whole content of one tab. The card maker is a member pointer, so all three tabs
// share the clearing, the empty message and the showing.
void ForumModerationScreen::fillTab(
    int index, const std::vector<json::Json>& items, const char* emptyText,
    Gtk::Widget& (ForumModerationScreen::*card)(const json::Json&)) {
  Gtk::Box& list = *lists_[static_cast<std::size_t>(index)];
  // get_children() returns a separate vector, so removing children does not disturb the loop.
  for (Gtk::Widget* child : list.get_children())
    ui::discardChild(list, *child);
  if (items.empty()) {
    auto* empty = Gtk::make_managed<Gtk::Label>(emptyText);
    empty->set_margin_top(48);
    ui::addClasses(*empty, {"ov-muted"});
    list.pack_start(*empty, Gtk::PACK_SHRINK);
  }
  for (const json::Json& item : items)
    list.pack_start((this->*card)(item), Gtk::PACK_SHRINK);
  // New GTK 3 widgets start hidden, and the constructor's show_all() ran before these existed.
  list.show_all();
}

// Buttons made with alwaysEnabled stay out of the busy guard. "Open post" uses this because it
// changes nothing in the queue; the buttons that act on an item are registered and go grey while
// an action runs.
Gtk::Button& ForumModerationScreen::actionButton(const std::string& label, bool alwaysEnabled,
                                                 std::function<void()> onClick) {
  auto* button = Gtk::make_managed<Gtk::Button>(label);
  button->signal_clicked().connect(std::move(onClick));
  if (!alwaysEnabled)
    actionButtons_.push_back(button);
  return *button;
}

Gtk::Widget& ForumModerationScreen::reportCard(const json::Json& report) {
  const ReportCardTexts texts = reportCardTexts(report, model_->state().names);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(chip(texts.kind, ui::palette::kTealDark), Gtk::PACK_SHRINK);
  header->pack_start(chip(texts.category, ui::palette::kOrangeDark), Gtk::PACK_SHRINK);
  header->pack_start(styledLabel(texts.author, "font-weight: 600;"), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*header, Gtk::PACK_SHRINK);
  column->pack_start(quote(texts.snapshot), Gtk::PACK_SHRINK);
  if (texts.note)
    column->pack_start(styledLabel(*texts.note), Gtk::PACK_SHRINK);
  column->pack_start(styledLabel(texts.reported, smallGrey()), Gtk::PACK_SHRINK);

  auto* actions = Gtk::make_managed<ui::WrapBox>(8, 8);
  // An item without a post id passes an empty id on, and the model decides what to do with it.
  const std::string postId = itemText(report, "postId").value_or("");
  actions->add(actionButton("Open post", true, [this, postId] { model_->openPost(postId); }));
  // The handlers here keep their own copy of the report, because the reference points into the
  // model's list, which the next load replaces.
  actions->add(actionButton("Dismiss", false, [this, report] { confirmDismiss(report); }));
  Gtk::Button& remove =
      actionButton(texts.removeLabel, false, [this, report] { confirmRemove(report); });
  // A theme may paint a gradient image over the background colour, so the image is removed for the
  // red to show.
  ui::setWidgetCss(remove, "background-image: none; background-color: #D32F2F; color: white;");
  actions->add(remove);
  auto* restrictMenu = Gtk::make_managed<Gtk::MenuButton>();
  restrictMenu->set_label("Restrict author");
  ui::setAccessibleName(*restrictMenu, "Restrict author");
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  for (const RestrictionChoice& choice : restrictionChoices()) {
    auto* entry = Gtk::make_managed<Gtk::MenuItem>(choice.entry);
    // Only the report is copied; the choice is held by reference. restrictionChoices() therefore
    // has to return a list that outlives the menu.
    entry->signal_activate().connect([this, report, &choice] { confirmRestrict(report, choice); });
    menu->append(*entry);
  }
  // The popup is not a child of the card, so the show_all() in fillTab() does not reach its
  // entries.
  menu->show_all();
  restrictMenu->set_popup(*menu);
  // Registered by hand, since a menu button does not come from actionButton(). This is why the
  // guard list holds plain widgets.
  actionButtons_.push_back(restrictMenu);
  actions->add(*restrictMenu);
  column->pack_start(*actions, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*column, ui::CardStyle{.radius = 12, .inset = 14});
}

Gtk::Widget& ForumModerationScreen::removedCard(const json::Json& item) {
  const RemovedCardTexts texts = removedCardTexts(item, model_->state().names);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(chip(texts.kind, ui::palette::kTealDark), Gtk::PACK_SHRINK);
  header->pack_start(styledLabel(texts.author, "font-weight: 600;"), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*header, Gtk::PACK_SHRINK);
  column->pack_start(quote(texts.content), Gtk::PACK_SHRINK);
  if (texts.note)
    column->pack_start(styledLabel(*texts.note), Gtk::PACK_SHRINK);
  column->pack_start(styledLabel(texts.removed, smallGrey()), Gtk::PACK_SHRINK);
  auto* actions = Gtk::make_managed<ui::WrapBox>(8, 8);
  const std::string postId = itemText(item, "postId").value_or("");
  actions->add(actionButton("Open post", true, [this, postId] { model_->openPost(postId); }));
  // Restoring goes straight to the model with no dialog, and so does lifting a restriction below;
  // neither takes a note.
  actions->add(actionButton("Restore", false, [this, item] { model_->restore(item); }));
  column->pack_start(*actions, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*column, ui::CardStyle{.radius = 12, .inset = 14});
}

Gtk::Widget& ForumModerationScreen::restrictionCard(const json::Json& restriction) {
  // The current time is read once, when the card is built, so any text that depends on it stays as
  // it was until the next load.
  const RestrictionCardTexts texts =
      restrictionCardTexts(restriction, model_->state().names, std::chrono::system_clock::now());
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->pack_start(styledLabel(texts.title, "font-weight: 600;"), Gtk::PACK_SHRINK);
  column->pack_start(styledLabel(texts.subtitle, "font-size: 13px; color: #616161;"),
                     Gtk::PACK_SHRINK);
  row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  Gtk::Button& lift = actionButton(
      texts.button, false,
      [this, restriction, done = texts.liftedText] { model_->lift(restriction, done); });
  // Several rows can carry the same button label; adding the title tells a screen reader which
  // member is meant.
  ui::setAccessibleName(lift, texts.button + " " + texts.title);
  lift.set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(lift, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*row, ui::CardStyle{.radius = 12, .inset = 14});
}

// Shared by the three confirmations below. The action lives only in onConfirm, so cancelling
// leaves the model untouched.
void ForumModerationScreen::confirm(const std::string& message, const std::string& confirmLabel,
                                    const std::string& title,
                                    std::function<void(std::string note)> onConfirm) {
  FormDialogSpec spec{
      .title = title,
      .name = "forum-confirm-dialog",
      .paragraphs = {message},
      .fields = {{"Note (optional)", "", 2}},
      .buttons = {{"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                  {confirmLabel, FormButton::Kind::submit, ui::palette::kOrangeDark}}};
  showFormDialog(*this, std::move(spec),
                 sigc::track_obj(
                     [onConfirm = std::move(onConfirm)](const FormValues& values) {
                       onConfirm(limitedNote(values.texts.empty() ? "" : values.texts[0]));
                     },
                     *this));
}

// The message promises effects that are carried out behind the model's remove(), so the two have
// to change together.
void ForumModerationScreen::confirmRemove(const json::Json& report) {
  confirm(
      "Everyone will see \"[removed by a moderator]\" in its place. You can restore it from the "
      "Removed tab. All pending reports of it are closed.",
      "Remove", isPostItem(report) ? "Remove post" : "Remove comment",
      [this, report](std::string note) { model_->remove(report, std::move(note)); });
}

void ForumModerationScreen::confirmDismiss(const json::Json& report) {
  confirm("The content stays as it is and this report is closed.", "Dismiss", "Dismiss report",
          [this, report](std::string note) { model_->dismiss(report, std::move(note)); });
}

void ForumModerationScreen::confirmRestrict(const json::Json& report,
                                            const RestrictionChoice& choice) {
  const std::string who = model_->authorOf(report);
  const std::string message =
      who + (choice.duration
                 ? " will not be able to post, comment, vote or edit in the forum for this period."
                 : " will not be able to post, comment, vote or edit in the forum until you lift "
                   "the ban.");
  confirm(message, choice.label, std::string(choice.label) + ": " + who,
          [this, report, duration = choice.duration](std::string note) {
            model_->restrict(report, duration, std::move(note));
          });
}

void ForumModerationScreen::changeMemberName() {
  FormDialogSpec spec{
      .title = "Change a forum name",
      .name = "forum-rename-dialog",
      .paragraphs = {"What the login already posted keeps the old name. The old name becomes "
                     "free again."},
      .fields = {{"Current forum name", "", 1}, {"New forum name", "", 1}},
      .buttons = {{"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                  {"Change", FormButton::Kind::submit, ui::palette::kOrangeDark}}};
  showFormDialog(*this, std::move(spec),
                 sigc::track_obj(
                     [this](const FormValues& values) {
                       // Index 0 is the current name and 1 the new one, in the order of the fields
                       // above. The fixed true relies on the dialog calling back only on submit.
                       // Empty names are passed on, since the model does that check.
                       model_->changeMemberName(true, values.texts.at(0), values.texts.at(1));
                     },
                     *this));
}

void ForumModerationScreen::showNotice(const ForumQueueNotice& notice) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  // With no snackbar host around the screen, the notice is dropped.
  if (host == nullptr)
    return;
  ui::Snackbar snackbar{.text = notice.text};
  if (notice.failure)
    snackbar.background = ui::palette::kRed;
  host->show(std::move(snackbar));
}

}  // namespace ov
