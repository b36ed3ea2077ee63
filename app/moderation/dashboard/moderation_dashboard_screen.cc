/*
 * Draws the moderation page as GTK widgets from the model's state and sends the administrator's
 * decisions back as model commands. The constructor lays out one stack with three pages (loading,
 * denied, events), connects the model's signals, renders once and then starts the model. Each
 * change signal runs render(), which picks the page and, for the events page, throws the old cards
 * away and builds new ones through eventCard() and details(). Buttons on an open card lead to
 * dialogs whose confirmed answers call the model. Role, filter and events are read from the model;
 * the screen itself remembers which cards are open and whether the toolbar buttons are present.
 */
#include "app/moderation/dashboard/moderation_dashboard_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/group_chat/groups/chat_form_dialog.h"
#include "app/moderation/dashboard/moderation_labels.h"
#include "app/widgets/styled_label.h"
#include "platform/text/trim.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/confirm_dialog.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/loading_indicator.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using Category = ModerationEventCategory;
using Severity = ModerationEventSeverity;
using Review = ModerationEventReviewStatus;

// Gives the one colour that eventCard() uses for an event's side bar, type icon, severity chip and
// border, so the four match. An event without a severity is grey.
ui::Rgba severityColour(std::optional<Severity> severity) {
  if (!severity)
    return ui::palette::kGrey;
  switch (*severity) {
    case Severity::low:
      return ui::Rgba::fromArgb(0xFF43A047);
    case Severity::medium:
      return ui::palette::kOrange;
    case Severity::high:
      return ui::Rgba::fromArgb(0xFFF4511E);
    case Severity::critical:
      return ui::palette::kRed;
  }
  // Reached by a value that none of the cases names; it is drawn like a missing severity.
  return ui::palette::kGrey;
}

// Returns an icon name for ui::Icon, not an image. A missing type and a value outside the cases
// both get the question mark.
std::string eventTypeIcon(std::optional<ModerationEventEventType> type) {
  if (!type)
    return "help_outline";
  switch (*type) {
    case ModerationEventEventType::ai_flag:
      return "smart_toy";
    case ModerationEventEventType::user_flag:
      return "flag";
    case ModerationEventEventType::admin_review:
      return "admin_panel_settings";
  }
  return "help_outline";
}

// The colour goes to the border alone, so the text keeps the theme's colour. The label is managed:
// the container it is packed into owns it, and a caller must pack the returned reference.
Gtk::Widget& chip(const std::string& text, ui::Rgba colour) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  ui::setWidgetCss(*label,
                   "font-size: 12px; padding: 2px 8px; border-radius: 10px; border: 1px solid " +
                       colour.css() + ";");
  return *label;
}

Gtk::Widget& box(Gtk::Widget& child, ui::Rgba background) {
  return *Gtk::make_managed<ui::Card>(
      child, ui::CardStyle{.background = background, .radius = 8, .inset = 10});
}

// The text sits in a box beside the icon and is not the button's own label, so the accessible name
// is set by hand. The click handler is moved into the signal connection, and whatever it captured,
// such as a whole event, lives as long as that connection.
Gtk::Button& iconTextButton(const std::string& icon, const std::string& text, ui::Rgba colour,
                            std::function<void()> onClick) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  inner->pack_start(*Gtk::make_managed<ui::Icon>(icon, 18, colour), Gtk::PACK_SHRINK);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  ui::setWidgetCss(*label, "color: " + colour.css() + ";");
  inner->pack_start(*label, Gtk::PACK_SHRINK);
  button->add(*inner);
  ui::setAccessibleName(*button, text);
  button->signal_clicked().connect(std::move(onClick));
  return *button;
}

template <class E>
std::vector<std::string> labelsOf(std::initializer_list<E> values,
                                  std::string (*label)(std::optional<E>)) {
  std::vector<std::string> out;
  for (E value : values)
    out.push_back(label(value));
  return out;
}

}  // namespace

ModerationDashboardScreen::ModerationDashboardScreen(
    ModerationDashboardModel::Dependencies dependencies, std::function<Gtk::Widget*()> forumQueue)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      forumQueue_(std::move(forumQueue)),
      model_(std::make_unique<ModerationDashboardModel>(std::move(dependencies))),
      bounded_(1.0, 900) {
  set_name("moderation-dashboard-screen");
  pack_start(appBar_, Gtk::PACK_SHRINK);
  // The names "loading", "denied" and "events" given to the stack's children are the keys render()
  // passes to set_visible_child(), so they must change together.
  body_.add(*Gtk::make_managed<ui::LoadingIndicator>(), "loading");
  auto* denied = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  denied->set_valign(Gtk::ALIGN_CENTER);
  denied->pack_start(*Gtk::make_managed<ui::Icon>("lock", 80, ui::palette::kGrey),
                     Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>("Access Denied");
  ui::setWidgetCss(*title, "font-size: 24px; font-weight: bold;");
  denied->pack_start(*title, Gtk::PACK_SHRINK);
  denied->pack_start(*Gtk::make_managed<Gtk::Label>("Admin privileges required"), Gtk::PACK_SHRINK);
  body_.add(*denied, "denied");
  list_.set_margin_top(12);
  list_.set_margin_start(16);
  list_.set_margin_end(16);
  list_.set_margin_bottom(24);
  bounded_.add(list_);
  // Without horizontal scrolling the page has to fit the window's width, which is why long user
  // and message ids are ellipsized in the cards. Only the height scrolls.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(bounded_);
  body_.add(scroller_, "events");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  // A Gtk::Stack switches only to a child that is itself visible, so the pages are shown before
  // the first render() selects one.
  show_all();
  // track_obj ties the handler to this widget: once the screen is destroyed the slot is cut off
  // and its captured `this` is not used again.
  model_->signalChanged().connect(sigc::track_obj([this] { render(); }, *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const DashboardNotice& n) { showNotice(n); }, *this));
  // Draws the initial state, in which loading is true, before any work begins. Starting the model
  // comes last so that a change or notice it sends straight away finds its handler connected and
  // the widgets in place.
  render();
  model_->start();
}

// Adds or removes the toolbar buttons only when the need for them changes, since render() calls
// this every time. toolbarShown_ must mirror what is on the bar. At first it is false while
// loading is true, so the buttons are added; if the state becomes not loading and not admin,
// wanted turns false and they are cleared.
void ModerationDashboardScreen::renderToolbar() {
  const auto& state = model_->state();
  const bool wanted = state.isAdmin || state.loading;
  if (wanted == toolbarShown_)
    return;
  toolbarShown_ = wanted;
  appBar_.clearActions();
  if (!wanted)
    return;
  if (forumQueue_)
    appBar_.addTextAction("forum", "Forum", [this] {
      // The navigator is looked up at the click, when the screen has its place in the widget tree.
      // Without a navigator, or when forumQueue_ returns null, the click does nothing.
      if (ui::Navigator* navigator = ui::Navigator::of(*this))
        if (Gtk::Widget* queue = forumQueue_())
          navigator->push(*queue);
    });
  appBar_.addAction("refresh", "Refresh", [this] { model_->refresh(); });
  appBar_.addAction("filter_list", "Filter", [this] { showFilterDialog(); });
}

// Brings the page in line with the model's state. It may be called at any time, from the model's
// change signal or from a click on a card's header, and keeps nothing of the previous cards but
// the ids in opened_.
void ModerationDashboardScreen::render() {
  const auto& state = model_->state();
  renderToolbar();
  // Both flags are needed: the state begins with isAdmin false and loading true, and testing
  // isAdmin alone would show "Access Denied" before the role is known.
  if (!state.isAdmin && !state.loading) {
    body_.set_visible_child("denied");
    return;
  }
  if (state.loading) {
    // Forgets the open cards whenever a load is drawn, so the list that follows starts closed and
    // ids of events that have left it do not pile up.
    opened_.clear();
    body_.set_visible_child("loading");
    return;
  }
  // The list is rebuilt in full; without this step each render would append the cards again below
  // the old ones. get_children() returns its own vector, so dropping children does not upset the
  // loop.
  for (Gtk::Widget* child : list_.get_children())
    ui::discardChild(list_, *child);
  if (state.events.empty()) {
    auto* empty = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    empty->set_margin_top(48);
    empty->pack_start(*Gtk::make_managed<ui::Icon>("check_circle", 64, ui::palette::kTealDark),
                      Gtk::PACK_SHRINK);
    auto* title = Gtk::make_managed<Gtk::Label>("No moderation events");
    ui::setWidgetCss(*title, "font-weight: bold; font-size: 18px;");
    empty->pack_start(*title, Gtk::PACK_SHRINK);
    // reviewStatus is optional, and an empty one is not equal to pending, so a filter for all
    // statuses gets the second text.
    empty->pack_start(
        *Gtk::make_managed<Gtk::Label>(state.filter.reviewStatus == Review::pending
                                           ? "All caught up! No pending items to review."
                                           : "No events match the current filters."),
        Gtk::PACK_SHRINK);
    list_.pack_start(*empty, Gtk::PACK_SHRINK);
  } else {
    for (const ModerationEvent& event : state.events)
      list_.pack_start(eventCard(event), Gtk::PACK_SHRINK);
  }
  // Widgets made after the constructor's show_all() start hidden in GTK 3, so the new cards must
  // be shown here.
  list_.show_all();
  body_.set_visible_child("events");
}

// Builds one card: a summary that is always there, plus details() when the event's id is in
// opened_. The event is a reference into the model's list, so the click handlers copy the ids they
// need instead of holding on to it.
Gtk::Widget& ModerationDashboardScreen::eventCard(const ModerationEvent& event) {
  const auto& state = model_->state();
  const ui::Rgba colour = severityColour(event.severity());
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* bar = Gtk::make_managed<Gtk::Box>();
  bar->set_size_request(8, 50);
  // Pinned to the top so that the bar keeps its height and does not stretch along an opened card.
  bar->set_valign(Gtk::ALIGN_START);
  ui::setWidgetCss(*bar, "background-color: " + colour.css() + "; border-radius: 4px;");
  row->pack_start(*bar, Gtk::PACK_SHRINK);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  const bool open = opened_.contains(event.id());
  const std::string user = "User: " + formatUserId(event.userId());
  auto* header = Gtk::make_managed<Gtk::Button>();
  header->set_relief(Gtk::RELIEF_NONE);
  auto* headerBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  headerBox->pack_start(*Gtk::make_managed<ui::Icon>(eventTypeIcon(event.eventType()), 20, colour),
                        Gtk::PACK_SHRINK);
  auto* userLabel = Gtk::make_managed<Gtk::Label>(user);
  userLabel->set_ellipsize(Pango::ELLIPSIZE_END);
  userLabel->set_xalign(0);
  ui::setWidgetCss(*userLabel, "font-weight: bold;");
  headerBox->pack_start(*userLabel, Gtk::PACK_EXPAND_WIDGET);
  headerBox->pack_start(*Gtk::make_managed<ui::Icon>(open ? "expand_less" : "expand_more", 20),
                        Gtk::PACK_SHRINK);
  header->add(*headerBox);
  const std::string category = categoryLabel(event.category());
  const std::string severity = severityLabel(event.severity());
  const std::string status = reviewStatusLabel(event.reviewStatus());
  // Puts into words what the header shows by icon and colour or what stands outside the button:
  // category, severity, status, and whether the card is open.
  ui::setAccessibleName(*header, user + ", " + category + ", " + severity + ", " + status +
                                     (open ? ", open" : ", closed"));
  header->signal_clicked().connect([this, id = event.id()] {
    // erase() returns how many ids it removed. For a closed card that is 0, so the id is inserted
    // and the card opens; for an open card it is 1, and the removal alone closes it.
    if (!opened_.erase(id))
      opened_.insert(id);
    // This discards the clicked header together with all the other cards, so keep it as the last
    // statement: code after it could not count on the button or on the captured id.
    render();
  });
  column->pack_start(*header, Gtk::PACK_SHRINK);
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  chips->pack_start(chip(category, ui::Rgba::fromArgb(0xFF1E88E5)), Gtk::PACK_SHRINK);
  chips->pack_start(chip(severity, colour), Gtk::PACK_SHRINK);
  column->pack_start(*chips, Gtk::PACK_SHRINK);
  column->pack_start(styledLabel("Group: " + state.groupLabel(event.groupId())), Gtk::PACK_SHRINK);
  column->pack_start(styledLabel("Status: " + status), Gtk::PACK_SHRINK);
  // The cast brings the event's time to the system clock's own precision, and the current time is
  // passed beside it.
  column->pack_start(
      styledLabel("Reported: " +
                  formatDateTime(std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                     event.createdAt().instant()),
                                 std::chrono::system_clock::now())),
      Gtk::PACK_SHRINK);
  auto* idLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto* idLabel = Gtk::make_managed<Gtk::Label>("Message ID: " + event.messageId());
  idLabel->set_ellipsize(Pango::ELLIPSIZE_END);
  idLabel->set_xalign(0);
  ui::setWidgetCss(*idLabel, "font-family: monospace; font-size: 11px; color: " +
                                 ui::Rgba::fromArgb(0xFF1565C0).css() + ";");
  idLine->pack_start(*idLabel, Gtk::PACK_EXPAND_WIDGET);
  auto* copy = Gtk::make_managed<Gtk::Button>();
  copy->set_relief(Gtk::RELIEF_NONE);
  copy->add(*Gtk::make_managed<ui::Icon>("content_copy", 16, ui::palette::kTextGrey));
  ui::nameIconControl(*copy, "Copy message ID");
  // Calls showNotice() directly, as the model has no part in copying, and sets 2 seconds in place
  // of the notice's default 4.
  copy->signal_clicked().connect([this, id = event.messageId()] {
    get_clipboard("CLIPBOARD")->set_text(id);
    showNotice(
        {"Message ID copied to clipboard", DashboardNotice::Tone::plain, std::chrono::seconds(2)});
  });
  idLine->pack_start(*copy, Gtk::PACK_SHRINK);
  column->pack_start(*idLine, Gtk::PACK_SHRINK);
  if (open)
    column->pack_start(details(event), Gtk::PACK_SHRINK);
  row->pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
  return *Gtk::make_managed<ui::Card>(
      *row, ui::CardStyle{.border = colour, .borderWidth = 2, .radius = 12, .inset = 12});
}

// Builds the opened part of a card. Sections without data are left out, and the buttons depend on
// the review status: three decisions for a pending event, at most a revocation for one with an
// action taken, none otherwise.
Gtk::Widget& ModerationDashboardScreen::details(const ModerationEvent& event) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // Absent and empty content are treated alike, so no heading appears above an empty box.
  if (auto content = event.decryptedContent(); content && !content->empty()) {
    column->pack_start(styledLabel("Message Content:", "font-weight: bold;"), Gtk::PACK_SHRINK);
    Gtk::Label& text = styledLabel(*content);
    text.set_selectable(true);
    column->pack_start(box(text, ui::palette::kGreyLight), Gtk::PACK_SHRINK);
  }
  if (auto analysis = event.aiResponse(); analysis && !analysis->empty()) {
    column->pack_start(styledLabel("AI Analysis:", "font-weight: bold;"), Gtk::PACK_SHRINK);
    column->pack_start(box(styledLabel(*analysis), ui::Rgba::fromArgb(0xFFF3E5F5)),
                       Gtk::PACK_SHRINK);
  }
  // Notes and action are nested here, so an event without a reviewer shows neither. Only absence
  // hides the block; an empty reviewer string still counts as present.
  if (auto reviewer = event.reviewedBy()) {
    auto* review = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    review->pack_start(styledLabel("Reviewed by: " + *reviewer), Gtk::PACK_SHRINK);
    if (auto notes = event.reviewNotes())
      review->pack_start(styledLabel("Notes: " + *notes), Gtk::PACK_SHRINK);
    if (auto action = event.actionTaken())
      review->pack_start(actionDisplay(*action), Gtk::PACK_SHRINK);
    column->pack_start(box(*review, ui::palette::kGreyLight), Gtk::PACK_SHRINK);
  }
  const auto status = event.reviewStatus();
  if (status == Review::pending) {
    // Wraps so that a narrow window keeps the three buttons inside the card.
    auto* buttons = Gtk::make_managed<ui::WrapBox>(8, 8);
    // Each handler captures the event by value, because the answer to its dialog comes later, when
    // the model may already have replaced its list.
    buttons->add(iconTextButton("close", "Dismiss", ui::palette::kTextGrey,
                                [this, event] { confirmDismiss(event); }));
    buttons->add(iconTextButton("gavel", "Take Action", ui::palette::kOrangeDark,
                                [this, event] { showActionDialog(event); }));
    buttons->add(iconTextButton("delete", "Delete Message", ui::palette::kRed,
                                [this, event] { confirmDelete(event); }));
    column->pack_start(*buttons, Gtk::PACK_SHRINK);
  }
  const auto action = event.actionTaken();
  // rfind(prefix, 0) looks only at the start of the string and so is a prefix test. For
  // "revoked_ban" it returns 0 and no button is offered, since the action is already lifted; for
  // "ban" it returns npos and isEnforcementAction() decides. `action` must be tested before it is
  // dereferenced.
  if (status == Review::action_taken && action && action->rfind("revoked_", 0) != 0 &&
      isEnforcementAction(*action)) {
    column->pack_start(
        iconTextButton("undo", "Revoke " + actionDisplayName(*action), ui::palette::kTealDark,
                       [this, event] { showRevokeDialog(event); }),
        Gtk::PACK_SHRINK);
  }
  return *column;
}

// Takes the stored action value, not its display name. A value starting with "revoked_" becomes a
// badge with the action struck through; any other becomes one coloured line.
Gtk::Widget& ModerationDashboardScreen::actionDisplay(const std::string& action) {
  if (action.rfind("revoked_", 0) == 0) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* badge = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    badge->pack_start(*Gtk::make_managed<ui::Icon>("undo", 14, ui::palette::kTealDark),
                      Gtk::PACK_SHRINK);
    badge->pack_start(
        styledLabel("REVOKED", "font-weight: bold; color: " + ui::palette::kTealDark.css() + ";"),
        Gtk::PACK_SHRINK);
    row->pack_start(*badge, Gtk::PACK_SHRINK);
    row->pack_start(
        styledLabel(actionDisplayName(action),
                    "text-decoration: line-through; color: " + ui::palette::kTextGrey.css() + ";"),
        Gtk::PACK_SHRINK);
    return *row;
  }
  // Colour by weight of the action: "ban" and "suspend" must match exactly, while "mute_" is
  // matched as a prefix so that every mute variant gets the same orange. Values not named here
  // stay in the dark text colour.
  ui::Rgba colour = ui::palette::kTextDark;
  if (action == "ban" || action == "suspend")
    colour = ui::Rgba::fromArgb(0xFFB71C1C);
  else if (action.rfind("mute_", 0) == 0)
    colour = ui::palette::kOrangeDark;
  else if (action == "warn")
    colour = ui::Rgba::fromArgb(0xFF8D6E00);
  return styledLabel("Action: " + actionDisplayName(action), "color: " + colour.css() + ";");
}

// Shows the model's notices and the screen's own. The host is looked up on each call, and without
// one the notice is dropped silently.
void ModerationDashboardScreen::showNotice(const DashboardNotice& notice) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr)
    return;
  ui::Snackbar snackbar{.text = notice.text, .duration = notice.duration};
  switch (notice.tone) {
    case DashboardNotice::Tone::teal:
      snackbar.background = ui::palette::kTeal;
      break;
    case DashboardNotice::Tone::green:
      snackbar.background = ui::palette::kTealDark;
      break;
    case DashboardNotice::Tone::red:
      snackbar.background = ui::palette::kRed;
      break;
    // Leaves the background unset, so the snackbar keeps its default look.
    case DashboardNotice::Tone::plain:
      break;
  }
  host->show(std::move(snackbar));
}

// Offers the current filter for editing. The dialog deals in positions, so each label list must
// run parallel to its value list; -1 stands for "All", both when preselecting and when reading the
// answer.
void ModerationDashboardScreen::showFilterDialog() {
  const auto& filter = model_->state().filter;
  const std::vector<Review> statuses = {Review::pending, Review::dismissed, Review::action_taken};
  const std::vector<Category> categories = {Category::self_harm,      Category::violence,
                                            Category::abuse,          Category::spam,
                                            Category::misinformation, Category::other};
  const std::vector<Severity> severities = {Severity::low, Severity::medium, Severity::high,
                                            Severity::critical};
  // Turns an optional value into its position in the list: severity high gives 2, while an empty
  // optional or a value not in the list gives -1. The cast keeps both return statements int, as
  // the lambda's deduced return type requires.
  auto indexOf = [](const auto& list, const auto& value) {
    if (!value)
      return -1;
    auto it = std::find(list.begin(), list.end(), *value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  std::vector<std::string> actionLabels;
  int actionIndex = -1;
  for (const ModerationAction& action : moderationActions()) {
    // Taken before the label is added, so the size is the position this label is about to get: for
    // a match on the third action two labels are present and the index is 2.
    if (filter.actionTaken && *filter.actionTaken == action.value)
      actionIndex = static_cast<int>(actionLabels.size());
    actionLabels.push_back(action.filterLabel);
  }
  std::vector<std::string> statusLabels;
  for (Review r : statuses)
    statusLabels.push_back(reviewStatusLabel(r));
  std::vector<std::string> categoryLabels;
  for (Category c : categories)
    categoryLabels.push_back(categoryLabel(c));
  std::vector<std::string> severityLabels;
  for (Severity s : severities)
    severityLabels.push_back(severityLabel(s));
  // The order of the choices is a contract with the handler below, which reads status, category,
  // severity and action as choices 0 to 3.
  FormDialogSpec spec{
      .title = "Filter Events",
      .name = "filter-dialog",
      .choices = {{"Status", statusLabels, "All", indexOf(statuses, filter.reviewStatus)},
                  {"Category", categoryLabels, "All", indexOf(categories, filter.category)},
                  {"Severity", severityLabels, "All", indexOf(severities, filter.severity)},
                  {"Action Taken", actionLabels, "All", actionIndex}},
      .buttons = {{"Clear All", FormButton::Kind::clearChoices, ui::palette::kTextGrey},
                  {"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                  {"Apply", FormButton::Kind::submit, ui::palette::kOrangeDark}}};
  // The value lists are copied into the handler so that it does not depend on this function's
  // locals, and track_obj drops the handler if the screen is destroyed while the dialog is open.
  showFormDialog(*this, std::move(spec),
                 sigc::track_obj(
                     [this, statuses, categories, severities](const FormValues& values) {
                       // Starts from a new filter and not from the current one, so a choice set
                       // back to "All" really drops its old value.
                       ModerationService::EventFilter chosen;
                       if (values.choices[0] >= 0)
                         chosen.reviewStatus = statuses[values.choices[0]];
                       if (values.choices[1] >= 0)
                         chosen.category = categories[values.choices[1]];
                       if (values.choices[2] >= 0)
                         chosen.severity = severities[values.choices[2]];
                       // The position refers to the list the labels were made from, so
                       // moderationActions() must keep its order and contents while the dialog is
                       // open.
                       if (values.choices[3] >= 0)
                         chosen.actionTaken = moderationActions()[values.choices[3]].value;
                       model_->applyFilter(chosen);
                     },
                     *this));
}

// Asks for an action and optional notes, then has the model carry it out on the copied event.
void ModerationDashboardScreen::showActionDialog(const ModerationEvent& event) {
  std::vector<std::string> labels;
  std::vector<std::string> values;
  for (const ModerationAction& action : moderationActions()) {
    // Actions with an empty dialog label are not offered here. Labels and values skip them
    // together, so positions still agree: if the second of three actions is skipped, position 1
    // picks the third. dialogLabel must not be null, as its first character is read.
    if (*action.dialogLabel == '\0')
      continue;
    labels.push_back(action.dialogLabel);
    values.push_back(action.value);
  }
  FormDialogSpec spec{
      .title = "Take Moderation Action",
      .name = "action-dialog",
      .fields = {{"Notes (optional)", "Internal notes about this action", 3}},
      .choices = {{"Action", labels, "", -1}},
      .buttons = {{"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                  {"Execute", FormButton::Kind::submit, ui::palette::kOrangeDark, 0}}};
  showFormDialog(*this, std::move(spec),
                 sigc::track_obj(
                     [this, event, values](const FormValues& chosen) {
                       // A negative position means that no action was chosen, which is how the
                       // dialog starts; the check keeps the index into `values` in range.
                       if (chosen.choices[0] < 0)
                         return;
                       model_->executeAction(event, values[chosen.choices[0]], chosen.texts[0]);
                     },
                     *this));
}

// Asks for an optional reason before lifting an action. details() opens it only for an event that
// has an action, so the empty fallback in the text is just a guard.
void ModerationDashboardScreen::showRevokeDialog(const ModerationEvent& event) {
  FormDialogSpec spec{
      .title = "Revoke Action",
      .name = "revoke-dialog",
      .paragraphs = {"This will lift the " + actionDisplayName(event.actionTaken().value_or("")) +
                         " on user " + formatUserId(event.userId()) + ".",
                     "The user will regain access to chat immediately."},
      .fields = {{"Reason for revoking (optional)", "e.g., Appeal approved, Mistaken identity", 2}},
      .buttons = {{"Cancel", FormButton::Kind::close, ui::palette::kTextGrey},
                  {"Revoke", FormButton::Kind::submit, ui::palette::kTealDark}}};
  showFormDialog(*this, std::move(spec),
                 sigc::track_obj(
                     [this, event](const FormValues& values) {
                       // A reason made only of blanks becomes empty, and " Appeal approved " is
                       // passed on without its outer spaces.
                       model_->revokeAction(event, std::string(text::trim(values.texts[0])));
                     },
                     *this));
}

// Runs the question as a coroutine in scope_. The lambda has no captures on purpose: it is a
// temporary that is gone after this statement, while parameters are kept in the coroutine's frame
// across the co_await. The event is therefore copied in, but `self` is a reference, so the task
// must not outlive the screen.
void ModerationDashboardScreen::confirmDismiss(const ModerationEvent& event) {
  scope_.spawn([](ModerationDashboardScreen& self, ModerationEvent event) -> async::Task<void> {
    auto asking = ui::askToConfirm(
        self, {"Dismiss Event",
               "Are you sure you want to dismiss this moderation event? This will mark it as "
               "reviewed with no action taken.",
               "Cancel", "Dismiss", "dismiss-dialog"});
    std::optional<bool> answer = co_await asking;
    // An answer that is absent counts as a no, so the event is dismissed only on an explicit yes.
    if (answer.value_or(false))
      self.model_->dismissEvent(std::move(event));
  }(*this, event));
}

// Follows confirmDismiss(), with screen and event passed as parameters for the same reason.
// Because a deletion cannot be taken back, the model is called only after an explicit yes.
void ModerationDashboardScreen::confirmDelete(const ModerationEvent& event) {
  scope_.spawn([](ModerationDashboardScreen& self, ModerationEvent event) -> async::Task<void> {
    auto asking = ui::askToConfirm(
        self, {"Delete Message",
               "Are you sure you want to delete this message? This action cannot be undone.",
               "Cancel", "Delete", "delete-dialog"});
    std::optional<bool> answer = co_await asking;
    if (answer.value_or(false))
      self.model_->deleteMessage(std::move(event));
  }(*this, event));
}

}  // namespace ov
