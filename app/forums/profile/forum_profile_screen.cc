/*
 * Shows a GTK page that switches between a spinner, an error with a retry button, and the profile
 * itself, following the model's state. The constructor builds the fixed frame, connects to the
 * model's signals and only then starts the first load. A change signal does not draw at once: it
 * queues one render on the idle loop, which reads the state afresh and rebuilds the widgets.
 * Clicks go to the model, and its answers come back as signals: a post to open becomes a screen
 * pushed on the navigator, and a notice becomes a snackbar.
 */
#include "app/forums/profile/forum_profile_screen.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>

#include "app/forums/profile/forum_profile_texts.h"
#include "app/forums/widgets/focus_keeper.h"
#include "app/forums/widgets/forum_states.h"
#include "app/l10n/localized_text.h"
#include "app/profile/avatar_circle.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

// get_children() returns its own vector of pointers, so taking children out during the loop does
// not disturb it.
void clear(Gtk::Container& container) {
  for (Gtk::Widget* child : container.get_children())
    ui::discardChild(container, *child);
}

// The spinner has no text, so the accessible name is what tells a screen reader what is awaited.
// It serves both as the loading page and in the card of a post being opened.
Gtk::Widget& centredSpinner(const std::string& name) {
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->set_size_request(40, 40);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  spinner->start();
  ui::setAccessibleName(*spinner, name);
  return *spinner;
}

// A missing instant stays missing, which lets the text helpers write their dash instead of a date
// at the epoch.
std::optional<std::chrono::system_clock::time_point> timeOf(
    const std::optional<text::Instant>& instant) {
  if (!instant)
    return std::nullopt;
  return std::chrono::system_clock::time_point(*instant);
}

Gtk::Widget& countColumn(const std::string& icon, std::int64_t count, const std::string& label) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->pack_start(*Gtk::make_managed<ui::Icon>(icon, 22, ui::palette::kTeal), Gtk::PACK_SHRINK);
  auto* number = Gtk::make_managed<Gtk::Label>(std::to_string(count));
  ui::setWidgetCss(*number, "font-weight: bold; font-size: 18px;");
  column->pack_start(*number, Gtk::PACK_SHRINK);
  auto* word = Gtk::make_managed<Gtk::Label>(label);
  ui::setWidgetCss(*word, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";");
  column->pack_start(*word, Gtk::PACK_SHRINK);
  return *column;
}

}  // namespace

// appBar_ takes its first title from model_, so model_ must stay declared before appBar_ in the
// class: members are initialised in the order of declaration, not of this list.
ForumProfileScreen::ForumProfileScreen(bool isPost, std::string targetId, std::string fallbackName,
                                       ForumProfileModel::Dependencies dependencies,
                                       std::function<Gtk::Widget*(const ForumPost&)> postScreen)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      postScreen_(std::move(postScreen)),
      model_(std::make_unique<ForumProfileModel>(isPost, std::move(targetId),
                                                 std::move(fallbackName), std::move(dependencies))),
      appBar_(model_->title()) {
  set_name("forum-profile-screen");
  makeTealBar(appBar_);
  appBar_.addAction(
      "refresh", "Refresh", [this] { model_->load(); }, ui::palette::kWhite);
  pack_start(appBar_, Gtk::PACK_SHRINK);
  // The names given to the stack pages here are the ones render() switches by, so both places must
  // change together.
  body_.add(centredSpinner("Loading profile"), "loading");
  body_.add(errorBox_, "error");
  list_.set_margin_top(16);
  list_.set_margin_start(16);
  list_.set_margin_end(16);
  list_.set_margin_bottom(24);
  bounded_.add(list_);
  // Without horizontal scrolling the list has to fit the width it is given, so long texts must
  // wrap or be cut.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(bounded_);
  body_.add(scroller_, "profile");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // A Gtk::Stack switches only to a child that is itself visible, so show_all() has to come first.
  body_.set_visible_child("loading");
  // track_obj() ties the slot to this widget, so it is disconnected when the widget is destroyed
  // and never runs on a dead one.
  model_->signalChanged().connect(sigc::track_obj([this] { queueRender(); }, *this));
  model_->signalNotice().connect(sigc::track_obj(
      [this](const std::string& text) {
        if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
          host->show(ui::Snackbar{.text = text, .duration = std::chrono::seconds(4)});
      },
      *this));
  model_->signalOpenPost().connect(sigc::track_obj(
      [this](const ForumPost& post) {
        // The navigator is looked up when the post arrives, not kept. Nothing is pushed without a
        // navigator, with an empty postScreen_, or when the factory returns null.
        ui::Navigator* navigator = ui::Navigator::of(*this);
        Gtk::Widget* screen = postScreen_ ? postScreen_(post) : nullptr;
        if (navigator != nullptr && screen != nullptr)
          navigator->push(*screen);
      },
      *this));
  // The load comes last so that whatever it signals, even straight away, finds its handlers
  // connected.
  model_->load();
}

// Merges bursts of changes: if the model signals three times before the loop is idle, the first
// call queues the render, the other two return early, and the single render sees the final state.
void ForumProfileScreen::queueRender() {
  if (renderQueued_)
    return;
  renderQueued_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

void ForumProfileScreen::render() {
  // Cleared before any drawing, and ahead of the early returns, so that a later change can always
  // queue the next render.
  renderQueued_ = false;
  const ForumProfileState& state = model_->state();
  appBar_.setTitle(model_->title());
  // Loading is tested first, so a refresh shows the spinner even while the state still holds the
  // profile read before.
  if (state.isLoading) {
    body_.set_visible_child("loading");
    return;
  }
  // The error text matters only without a profile; when the state has one, the profile is shown
  // whatever error holds.
  if (!state.profile) {
    // errorBox_ lives as long as the screen, so a second failure would add another column below
    // the first if the old one stayed.
    clear(errorBox_);
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    column->set_valign(Gtk::ALIGN_CENTER);
    column->set_halign(Gtk::ALIGN_CENTER);
    column->pack_start(*Gtk::make_managed<ui::Icon>("person_off", 56, ui::palette::kGrey),
                       Gtk::PACK_SHRINK);
    const std::string error = state.error.value_or("Could not load this profile");
    auto* text = Gtk::make_managed<Gtk::Label>(error);
    text->set_line_wrap(true);
    text->set_justify(Gtk::JUSTIFY_CENTER);
    ui::markAsNotification(*text, error);
    column->pack_start(*text, Gtk::PACK_SHRINK);
    auto* retry = Gtk::make_managed<Gtk::Button>("Try again");
    retry->set_halign(Gtk::ALIGN_CENTER);
    retry->signal_clicked().connect([this] { model_->load(); });
    column->pack_start(*retry, Gtk::PACK_SHRINK);
    errorBox_.pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
    errorBox_.show_all();
    body_.set_visible_child("error");
    return;
  }
  // The focused place must be read before clear() removes the widget that has the focus. It is
  // given back at the end, once the new widgets stand in the list and are shown.
  const std::optional<std::size_t> focus = focusedPlace(list_);
  clear(list_);
  const ForumProfile& profile = *state.profile;
  list_.pack_start(headerCard(profile), Gtk::PACK_SHRINK);
  list_.pack_start(styledLabel("Recent posts", "font-weight: bold; font-size: 18px;"),
                   Gtk::PACK_SHRINK);
  if (profile.recentPosts.empty())
    list_.pack_start(styledLabel("No posts yet.", "color: " + ui::palette::kTextGrey.css() + ";"),
                     Gtk::PACK_SHRINK);
  for (const ForumProfilePost& post : profile.recentPosts)
    list_.pack_start(recentPostCard(post), Gtk::PACK_SHRINK);
  list_.show_all();
  body_.set_visible_child("profile");
  focusPlace(list_, focus);
}

// The widgets are managed, so the container each is packed into owns it; the caller must pack the
// returned card.
Gtk::Widget& ForumProfileScreen::headerCard(const ForumProfile& profile) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* avatar = Gtk::make_managed<AvatarCircle>(AvatarCircle::Look{.radius = 32, .fontSize = 28});
  avatar->showInitials(forumAvatarLetter(profile.displayName));
  avatar->set_halign(Gtk::ALIGN_CENTER);
  column->pack_start(*avatar, Gtk::PACK_SHRINK);
  auto* name = Gtk::make_managed<Gtk::Label>(profile.displayName);
  ui::setWidgetCss(*name, "font-size: 22px; font-weight: bold;");
  column->pack_start(*name, Gtk::PACK_SHRINK);
  auto centred = [column](const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    ui::setWidgetCss(*label, "color: " + ui::palette::kTextGrey.css() + ";");
    column->pack_start(*label, Gtk::PACK_SHRINK);
  };
  centred("Member since " + profileDate(timeOf(profile.joinedAt)));
  // The age is worked out from the model's clock at this moment and stays as written until the
  // next render.
  centred("Last active " + profileAgo(timeOf(profile.lastActiveAt), model_->now()));
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  auto* counts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // Equal widths keep the three columns evenly spread however many digits their numbers have.
  counts->set_homogeneous(true);
  counts->pack_start(countColumn("article", profile.postCount, postsLabel(profile.postCount)));
  counts->pack_start(
      countColumn("comment", profile.commentCount, commentsLabel(profile.commentCount)));
  counts->pack_start(countColumn("thumb_up", profile.upvotesReceived, "Upvotes received"));
  column->pack_start(*counts, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*column, ui::CardStyle{.radius = 14, .inset = 16});
}

// The whole card is one button. Its accessible name is gathered in step with the visible parts,
// because the icons and bare numbers would not explain themselves when read aloud.
Gtk::Widget& ForumProfileScreen::recentPostCard(const ForumProfilePost& post) {
  const ForumProfileState& state = model_->state();
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  Gtk::Label& title = styledLabel(post.title, "font-weight: bold;");
  // A word longer than the line breaks rather than widening the window.
  title.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // set_lines() counts only for a label that both wraps and ellipsizes, which is why the ellipsize
  // mode is set along with it.
  title.set_lines(2);
  title.set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(title, Gtk::PACK_SHRINK);
  const std::string line = recentPostLine(post.categoryId, state.categoryNames,
                                          profileAgo(timeOf(post.createdAt), model_->now()));
  texts->pack_start(
      styledLabel(line, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";"),
      Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  std::string name = post.title + ", " + line;
  // An empty openingPostId equals no id, so when nothing is being opened each card takes the other
  // branch and shows its score.
  if (state.openingPostId == post.id) {
    row->pack_start(centredSpinner("Opening post"), Gtk::PACK_SHRINK);
  } else {
    auto* score = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    score->set_tooltip_text("Score (upvotes minus downvotes)");
    score->pack_start(*Gtk::make_managed<ui::Icon>("swap_vert", 16, ui::palette::kTextGrey),
                      Gtk::PACK_SHRINK);
    score->pack_start(*Gtk::make_managed<Gtk::Label>(std::to_string(post.score)), Gtk::PACK_SHRINK);
    score->pack_start(*Gtk::make_managed<ui::Icon>("comment", 16, ui::palette::kTextGrey),
                      Gtk::PACK_SHRINK);
    score->pack_start(*Gtk::make_managed<Gtk::Label>(std::to_string(post.commentCount)),
                      Gtk::PACK_SHRINK);
    score->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*score, Gtk::PACK_SHRINK);
    name += ", score " + std::to_string(post.score);
  }
  button->add(*row);
  if (state.openingPostId == post.id) {
    ui::setAccessibleName(*button, name);
  } else {
    // The comment count is worded by the localizations, so the name is passed as a function of
    // them. It captures copies, since post and name may be gone when it runs.
    localizeAccessibleName(*button,
                           [name, comments = post.commentCount](const AppLocalizations& l) {
                             return name + ", " + l.forumCommentCount(comments);
                           });
  }
  // The id is copied because post refers into the model's state, which a reload can replace before
  // the click.
  button->signal_clicked().connect([this, id = post.id] { model_->openPost(id); });
  return *Gtk::make_managed<ui::Card>(*button, ui::CardStyle{.radius = 12, .inset = 4});
}

}  // namespace ov
