/*
 * Draws the forums home from the model's state and opens the screens reached from it. The model's
 * change signal queues one idle render, which picks one of four pages in body_: checking, error,
 * loading or list. Clicks go back to the model or through the routes to the navigator. Terms that
 * must be accepted wait in pendingTerms_ until the screen has a navigator, and then take its
 * place. Callbacks that can come late are bound with track_obj, so they do not run on a destroyed
 * screen.
 */
#include "app/forums/home/forums_home_screen.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>

#include "app/forums/home/forum_category_look.h"
#include "app/forums/widgets/forum_states.h"
#include "app/forums/widgets/forum_time_text.h"
#include "app/l10n/localized_text.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

// get_children returns its own vector, so removing children inside the loop does not disturb it.
void clear(Gtk::Container& container) {
  for (Gtk::Widget* child : container.get_children())
    ui::discardChild(container, *child);
}

}  // namespace

ForumsHomeScreen::ForumsHomeScreen(ForumsHomeModel::Dependencies dependencies,
                                   ForumsHomeRoutes routes)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      routes_(std::move(routes)),
      model_(std::make_unique<ForumsHomeModel>(std::move(dependencies))) {
  set_name("forums-home-screen");
  appBar_.addAction("refresh", "Refresh", [this] { model_->refresh(); });
  auto* nameRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  nameRow->pack_start(*Gtk::make_managed<ui::Icon>("badge", 20, ui::palette::kTeal),
                      Gtk::PACK_SHRINK);
  // The label has to stay the last child of the row: renderNameButton finds it there to set the
  // name.
  auto* nameLabel = Gtk::make_managed<Gtk::Label>();
  nameLabel->set_ellipsize(Pango::ELLIPSIZE_END);
  nameLabel->set_max_width_chars(18);
  nameRow->pack_start(*nameLabel, Gtk::PACK_SHRINK);
  nameButton_.add(*nameRow);
  nameButton_.set_relief(Gtk::RELIEF_NONE);
  // Keeps the show_all below from revealing the button before a name is known. It also leaves the
  // button's children hidden, which is why renderNameButton shows them itself.
  nameButton_.set_no_show_all(true);
  nameButton_.signal_clicked().connect([this] { changeForumName(); });
  appBar_.addActionWidget(nameButton_);
  pack_start(appBar_, Gtk::PACK_SHRINK);

  body_.add(forumLoadingView("Checking access..."), "checking");
  body_.add(forumLoadingView("Loading forums..."), "loading");
  body_.add(errorBox_, "error");
  list_.set_margin_top(12);
  list_.set_margin_start(16);
  list_.set_margin_end(16);
  list_.set_margin_bottom(24);
  bounded_.add(list_);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(bounded_);
  body_.add(scroller_, "list");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // A Gtk::Stack switches only to a child that is itself visible, so this follows show_all.
  body_.set_visible_child("checking");

  model_->signalChanged().connect(sigc::track_obj([this] { queueRender(); }, *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const std::string& text) { showMessage(text); }, *this));
  // The terms replace this screen once it is on the page stack, after the model's turn.
  model_->signalTermsRequired().connect(sigc::track_obj(
      [this](const ForumTermsArguments& arguments) {
        // The signal comes from inside the model's own coroutine, while openTerms pops this
        // screen, which owns the model. Storing the arguments and opening them from an idle
        // callback keeps the two apart.
        pendingTerms_ = arguments;
        Glib::signal_idle().connect_once(sigc::track_obj([this] { openPendingTerms(); }, *this));
      },
      *this));
  // Covers an answer that arrived before the screen was on a page stack: openPendingTerms then
  // left the arguments in place, and being mapped gives it another try.
  signal_map().connect(sigc::track_obj(
      [this] {
        if (pendingTerms_)
          Glib::signal_idle().connect_once(sigc::track_obj([this] { openPendingTerms(); }, *this));
      },
      *this));
  // Comes last, so that every signal has its handler before the model can emit.
  model_->start();
}

// Several changes before the next idle moment lead to a single render, for instance when the
// banner preference and the category list arrive together.
void ForumsHomeScreen::queueRender() {
  if (renderQueued_)
    return;
  renderQueued_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

void ForumsHomeScreen::render() {
  // Cleared before drawing, so that a change signalled during the render queues another one.
  renderQueued_ = false;
  const ForumsHomeState& state = model_->state();
  // Done before the page is chosen, because the branches below return early and the button must
  // follow the state on each page.
  renderNameButton();
  if (!state.policyChecked) {
    body_.set_visible_child("checking");
    return;
  }
  // An error wins over both loading and the list, so categories from an earlier load stay hidden
  // while errorText is set.
  if (state.errorText) {
    clear(errorBox_);
    errorBox_.pack_start(forumErrorView(*state.errorText, [this] { model_->retry(); }),
                         Gtk::PACK_EXPAND_WIDGET);
    // New GTK 3 widgets start hidden, so the fresh error view must be shown explicitly.
    errorBox_.show_all();
    body_.set_visible_child("error");
    return;
  }
  if (state.isLoading) {
    body_.set_visible_child("loading");
    return;
  }
  renderList();
  body_.set_visible_child("list");
}

// A locked name keeps its button even without a terms screen, since its explanation is a dialog
// that needs no route. While the check is running, or when there is no name, the button is hidden.
void ForumsHomeScreen::renderNameButton() {
  const ForumsHomeState& state = model_->state();
  // Renaming needs the terms screen; without it the button is left out.
  const bool shown = state.policyChecked && state.forumName.has_value() &&
                     (routes_.termsScreen || model_->nameIsLocked());
  if (shown) {
    auto* row = dynamic_cast<Gtk::Box*>(nameButton_.get_child());
    if (auto* label = dynamic_cast<Gtk::Label*>(row->get_children().back()))
      label->set_text(*state.forumName);
    // Carries the name as well as its meaning, so that a screen reader announces "Forum name Sam"
    // and not just the visible "Sam".
    ui::setAccessibleName(nameButton_, "Forum name " + *state.forumName);
    nameButton_.set_tooltip_text("Forum name");
    nameButton_.get_child()->show_all();
    nameButton_.show();
  } else {
    nameButton_.hide();
  }
}

// Rebuilds the whole list on each render instead of updating cards in place. The privacy notice
// depends only on showBanner, so it also appears above the empty view.
void ForumsHomeScreen::renderList() {
  clear(list_);
  const ForumsHomeState& state = model_->state();
  if (state.showBanner)
    list_.pack_start(privacyBanner(), Gtk::PACK_SHRINK);
  if (state.categories.empty()) {
    list_.pack_start(forumEmptyView("forum", "No forums available", "Check back later!"),
                     Gtk::PACK_SHRINK);
  } else {
    for (const ForumCategory& category : state.categories)
      list_.pack_start(categoryCard(category), Gtk::PACK_SHRINK);
  }
  list_.show_all();
}

Gtk::Widget& ForumsHomeScreen::privacyBanner() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*Gtk::make_managed<ui::Icon>("visibility", 24, ui::palette::kTeal),
                  Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(styledLabel("Public Discussion Area", "font-weight: bold;"), Gtk::PACK_SHRINK);
  texts->pack_start(styledLabel("Forum posts are visible to all community members."),
                    Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* close = Gtk::make_managed<Gtk::Button>();
  close->set_relief(Gtk::RELIEF_NONE);
  close->set_valign(Gtk::ALIGN_CENTER);
  close->add(*Gtk::make_managed<ui::Icon>("close", 20, ui::palette::kTextGrey));
  ui::nameIconControl(*close, "Dismiss notice");
  // The card does not remove itself: the model stores the choice first, and the render that
  // follows its change signal leaves the notice out.
  close->signal_clicked().connect([this] { model_->dismissBanner(); });
  row->pack_start(*close, Gtk::PACK_SHRINK);
  auto* card =
      Gtk::make_managed<ui::Card>(*row, ui::CardStyle{.background = ui::palette::kTealPale,
                                                      .border = ui::palette::kTeal.withAlpha(0.3),
                                                      .radius = 12,
                                                      .inset = 12});
  return *card;
}

// Builds a managed card, which belongs to the container it is packed into. Its closures hold
// copies of the category's values, because the reference points into the model's list and each
// successful load replaces that list.
Gtk::Widget& ForumsHomeScreen::categoryCard(const ForumCategory& category) {
  const std::string description = forumCategoryDescription(category);
  const std::optional<std::int64_t> posts = category.postCount();
  // Stays empty for a category without a last post, and lastPostAge is left to word that case.
  std::optional<std::chrono::system_clock::time_point> last;
  if (auto at = category.lastPostAt())
    last = at->instant();
  // Worked out once against the model's clock, so the age shown changes only when the card is
  // built again.
  const std::string age = lastPostAge(last, model_->now());

  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_relief(Gtk::RELIEF_NONE);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* square = Gtk::make_managed<Gtk::Box>();
  square->set_size_request(48, 48);
  square->set_valign(Gtk::ALIGN_START);
  auto* icon =
      Gtk::make_managed<ui::Icon>(forumCategoryIcon(category.slug()), 28, ui::palette::kTeal);
  icon->set_halign(Gtk::ALIGN_CENTER);
  square->pack_start(*icon, Gtk::PACK_EXPAND_WIDGET);
  ui::setWidgetCss(*square,
                   "background: " + ui::palette::kTealPale.css() + "; border-radius: 10px;");
  row->pack_start(*square, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  Gtk::Label& name = styledLabel(category.name(), "font-weight: bold; font-size: 16px;");
  texts->pack_start(name, Gtk::PACK_SHRINK);
  Gtk::Label& about = styledLabel(description, "color: " + ui::palette::kTextGrey.css() + ";");
  // The limit of two lines works only on a label that ellipsizes, so these two calls belong
  // together.
  about.set_lines(2);
  about.set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(about, Gtk::PACK_SHRINK);
  auto* meta = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  auto addMeta = [meta](const std::string& iconName, const std::string& text) -> Gtk::Label& {
    meta->pack_start(*Gtk::make_managed<ui::Icon>(iconName, 14, ui::palette::kTextGrey),
                     Gtk::PACK_SHRINK);
    Gtk::Label& label = styledLabel(
        text, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + "; margin-right: 12px;");
    meta->pack_start(label, Gtk::PACK_SHRINK);
    return label;
  };
  // The label starts empty and takes its text from the closure, which needs the catalogue to word
  // the count in the right language.
  localizeLabel(addMeta("article", ""),
                [posts](const AppLocalizations& l) { return forumPostCountText(l, posts); });
  addMeta("schedule", age);
  texts->pack_start(*meta, Gtk::PACK_SHRINK);
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* chevron = Gtk::make_managed<ui::Icon>("chevron_right", 24, ui::palette::kTextGrey);
  chevron->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*chevron, Gtk::PACK_SHRINK);
  button->add(*row);
  // Gives the button, whose content is a nest of boxes, one spoken name. With title "Sleep",
  // description "Tips" and 12 posts it begins "Sleep, Tips, 12 posts, " in English and ends with
  // the age.
  localizeAccessibleName(
      *button, [title = category.name(), description, posts, age](const AppLocalizations& l) {
        return title + ", " + description + ", " + forumPostCountText(l, posts) + ", " + age;
      });
  button->signal_clicked().connect([this, category] { openCategory(category); });
  return *Gtk::make_managed<ui::Card>(*button, ui::CardStyle{.radius = 12, .inset = 4});
}

void ForumsHomeScreen::openCategory(const ForumCategory& category) {
  if (!routes_.categoryScreen)
    return;
  ui::Navigator* navigator = ui::Navigator::of(*this);
  Gtk::Widget* screen = routes_.categoryScreen(category);
  if (navigator == nullptr || screen == nullptr)
    return;
  // The callback ignores the result: however the category screen was closed, the counts are read
  // again.
  navigator->push(*screen,
                  sigc::track_obj([this](const std::any&) { model_->reloadList(); }, *this));
}

// Without a navigator the arguments are kept for the next map event. Both the signal and the map
// handler may have queued this call; the reset makes the second one return at once.
void ForumsHomeScreen::openPendingTerms() {
  if (!pendingTerms_ || ui::Navigator::of(*this) == nullptr)
    return;
  // Copied to a local because openTerms takes a reference and may pop this screen, so the
  // arguments must not live in a member.
  const ForumTermsArguments arguments = *pendingTerms_;
  pendingTerms_.reset();
  openTerms(arguments);
}

void ForumsHomeScreen::openTerms(const ForumTermsArguments& arguments) {
  // Navigator and terms screen are both fetched while this screen is still on the stack, since the
  // steps after the pop may use locals only.
  ui::Navigator* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr)
    return;
  Gtk::Widget* terms = routes_.termsScreen ? routes_.termsScreen(arguments) : nullptr;
  // This screen gives way: going back from the terms leaves the forums.
  if (terms == nullptr) {
    // Shown before the pop, as the snackbar host is looked up from this widget.
    showMessage("The forum terms cannot be shown here yet.");
    navigator->pop();
    return;
  }
  // Popping before pushing swaps the pages: a stack of Home, Forums becomes Home, Terms.
  navigator->pop();
  navigator->push(*terms);
}

void ForumsHomeScreen::changeForumName() {
  // Asked at the click and not remembered from the last render, because a post written in between
  // may have locked the name.
  if (model_->nameIsLocked()) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
    box->set_name("forum-name-locked");
    box->pack_start(styledLabel(model_->lockedNameTitle(), "font-weight: bold; font-size: 18px;"),
                    Gtk::PACK_SHRINK);
    box->pack_start(styledLabel(model_->lockedNameText()), Gtk::PACK_SHRINK);
    auto* ok = Gtk::make_managed<Gtk::Button>("OK");
    ok->set_halign(Gtk::ALIGN_END);
    box->pack_start(*ok, Gtk::PACK_SHRINK);
    ui::DialogLayer& dialog = ui::showDialog(*this, *box);
    ok->signal_clicked().connect([&dialog] { dialog.close(); });
    // Follows showDialog, since a widget can take the focus only inside a window; the keyboard can
    // then close the dialog at once.
    ok->grab_focus();
    return;
  }
  ui::Navigator* navigator = ui::Navigator::of(*this);
  Gtk::Widget* terms =
      routes_.termsScreen ? routes_.termsScreen(model_->renameArguments()) : nullptr;
  if (navigator == nullptr || terms == nullptr)
    return;
  // Unlike openTerms, this pushes on top of the forums, so the member returns here after the
  // rename.
  navigator->push(*terms, sigc::track_obj(
                              [this](const std::any& result) {
                                // The pointer form of any_cast gives null for an empty or
                                // differently typed result instead of throwing, so leaving without
                                // an answer counts as no rename.
                                const bool* accepted = std::any_cast<bool>(&result);
                                model_->renamed(accepted != nullptr && *accepted);
                              },
                              *this));
}

// Without a snackbar host around the screen the text is dropped silently.
void ForumsHomeScreen::showMessage(const std::string& text) {
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
    host->show(text);
}

}  // namespace ov
