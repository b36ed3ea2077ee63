#include "app/forums/category/forum_category_screen.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

#include "app/forums/widgets/focus_keeper.h"
#include "app/forums/widgets/forum_states.h"
#include "app/forums/widgets/forum_time_text.h"
#include "app/forums/widgets/post_row.h"
#include "app/forums/widgets/tag_chip.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/bottom_sheet.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

void clear(Gtk::Container& container) {
  for (Gtk::Widget* child : container.get_children())
    ui::discardChild(container, *child);
}

// What a row shows that can change while it stays: counts, the user's vote,
// chosen tags.
std::string rowSignature(const ForumPost& post, std::optional<ForumVoteVoteType> vote,
                         const TagSelection& selected, const std::string& age) {
  std::string signature = std::to_string(post.score().value_or(0)) + "/" +
                          std::to_string(post.upvotes().value_or(0)) + "/" +
                          std::to_string(post.downvotes().value_or(0)) + "/" +
                          std::to_string(vote ? static_cast<int>(*vote) : -1) + "/" + age + "/" +
                          std::to_string(post.commentCount().value_or(0)) + "/" +
                          std::to_string(post.viewCount().value_or(0)) + "/" + post.title();
  for (const std::string& tag : rowTags(post))
    signature += selected.contains(tag) ? "+" + tag : "-" + tag;
  return signature;
}

}  // namespace

ForumCategoryScreen::ForumCategoryScreen(
    ForumCategory category, ForumCategoryModel::Dependencies dependencies,
    std::function<std::optional<ForumVoteVoteType>(const std::string& postId)> localVote,
    std::function<std::string(const ForumPost& post)> authorName, ForumCategoryRoutes routes)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      localVote_(std::move(localVote)),
      authorName_(std::move(authorName)),
      routes_(std::move(routes)),
      model_(std::make_unique<ForumCategoryModel>(std::move(category), std::move(dependencies))),
      appBar_(model_->category().name()) {
  set_name("forum-category-screen");
  appBar_.addAction("refresh", "Refresh", [this] { model_->reload(); });
  pack_start(appBar_, Gtk::PACK_SHRINK);
  filters_.set_margin_start(16);
  filters_.set_margin_end(16);
  filters_.set_margin_top(8);
  filters_.set_margin_bottom(8);
  pack_start(filters_, Gtk::PACK_SHRINK);

  body_.add(forumLoadingView("Loading posts..."), "loading");
  empty_.pack_start(
      forumEmptyView("article", "No posts yet", "Be the first to start a discussion!"),
      Gtk::PACK_EXPAND_WIDGET);
  body_.add(empty_, "empty");
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  column->pack_start(list_, Gtk::PACK_SHRINK);
  auto* spinner = Gtk::make_managed<Gtk::Spinner>();
  spinner->start();
  ui::setAccessibleName(*spinner, "Loading more posts");
  more_.pack_start(*spinner, Gtk::PACK_SHRINK);
  more_.set_no_show_all(true);
  column->pack_start(more_, Gtk::PACK_SHRINK);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_bottom(ui::kFloatingButtonRoom);
  bounded_.add(*column);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(bounded_);
  body_.add(scroller_, "list");
  overlay_.add(body_);
  if (routes_.newPostScreen) {
    newPost_.signal_clicked().connect([this] { openEditor(); });
    overlay_.add_overlay(newPost_);
  }
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  body_.set_visible_child("loading");

  auto adjustment = scroller_.get_vadjustment();
  adjustment->signal_value_changed().connect(sigc::track_obj(
      [this, adjustment] {
        const double end = adjustment->get_upper() - adjustment->get_page_size();
        if (adjustment->get_value() >= end - 200)
          model_->scrolledNearEnd();
      },
      *this));
  model_->signalChanged().connect(sigc::track_obj([this] { queueRender(); }, *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const std::string& text) { showMessage(text); }, *this));
  model_->reload();
}

void ForumCategoryScreen::queueRender() {
  if (renderQueued_)
    return;
  renderQueued_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

void ForumCategoryScreen::render() {
  renderQueued_ = false;
  const ForumCategoryState& state = model_->state();
  renderFilters();
  if (state.isLoading && state.posts.empty()) {
    body_.set_visible_child("loading");
    return;
  }
  if (state.posts.empty()) {
    clear(list_);
    shownRows_.clear();
    body_.set_visible_child("empty");
    return;
  }
  renderList();
  more_.set_visible(state.isLoadingMore);
  more_.show_all_children();
  body_.set_visible_child("list");
}

void ForumCategoryScreen::renderFilters() {
  clear(filters_);
  const ForumCategoryState& state = model_->state();
  auto* sortRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  sortRow->pack_start(styledLabel("Sort by:", "font-weight: 600;"), Gtk::PACK_SHRINK);
  for (const auto& [value, label] :
       {std::pair<std::string, std::string>{"new", "New"}, {"top", "Top"}, {"hot", "Hot"}})
    sortRow->pack_start(choiceChip("Sort by", label, state.sortBy == value,
                                   [this, value = value] { model_->chooseSort(value); }),
                        Gtk::PACK_SHRINK);
  filters_.pack_start(*sortRow, Gtk::PACK_SHRINK);

  if (!state.isLoading && !state.tags.topTags.empty()) {
    if (!state.selectedTags.empty()) {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      line->pack_start(*Gtk::make_managed<ui::Icon>("filter_list", 16, ui::palette::kTeal),
                       Gtk::PACK_SHRINK);
      line->pack_start(styledLabel(filteringText(state.selectedTags.size())), Gtk::PACK_SHRINK);
      auto* clearButton = Gtk::make_managed<Gtk::Button>("Clear");
      clearButton->set_relief(Gtk::RELIEF_NONE);
      ui::setAccessibleName(*clearButton, "Clear tag filter");
      clearButton->signal_clicked().connect([this] { model_->clearTags(); });
      line->pack_start(*clearButton, Gtk::PACK_SHRINK);
      filters_.pack_start(*line, Gtk::PACK_SHRINK);
    }
    auto* tagLine = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    tagLine->pack_start(styledLabel("Tags:", "font-weight: 600;"), Gtk::PACK_SHRINK);
    auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    const TagChipRow row = tagChipRow(state.selectedTags, state.tags.topTags);
    for (const std::string& tag : row.chips)
      chips->pack_start(
          tagChip(tag, state.selectedTags.contains(tag), [this, tag] { model_->toggleTag(tag); }),
          Gtk::PACK_SHRINK);
    if (row.moreLabel) {
      auto* more = Gtk::make_managed<Gtk::Button>(*row.moreLabel);
      more->set_relief(Gtk::RELIEF_NONE);
      ui::setAccessibleName(*more, *row.moreLabel + ", all tags");
      more->signal_clicked().connect([this] { showAllTags(); });
      chips->pack_start(*more, Gtk::PACK_SHRINK);
    }
    auto* chipScroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    chipScroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
    chipScroller->set_propagate_natural_height(true);
    chipScroller->add(*chips);
    tagLine->pack_start(*chipScroller, Gtk::PACK_EXPAND_WIDGET);
    filters_.pack_start(*tagLine, Gtk::PACK_SHRINK);
  }
  filters_.show_all();
}

void ForumCategoryScreen::renderList() {
  const ForumCategoryState& state = model_->state();
  const auto now = model_->now();
  std::vector<Gtk::Widget*> rows = list_.get_children();
  // Rows of posts no longer in place go, from the first that differs.
  std::size_t keep = 0;
  while (keep < shownRows_.size() && keep < state.posts.size() &&
         shownRows_[keep].first == state.posts[keep].id())
    ++keep;
  for (std::size_t i = keep; i < rows.size(); ++i)
    ui::discardChild(list_, *rows[i]);
  shownRows_.resize(keep);
  rows.resize(keep);

  PostRow::Actions actions{
      [this](const ForumPost& post) { openPost(post); },
      [this](const ForumPost& post, ForumVoteVoteType type) { model_->vote(post.id(), type); },
      [this](const ForumPost& post, const std::string& name) { openAuthor(post, name); },
      [this](const std::string& tag) { model_->toggleTag(tag); }};
  for (std::size_t i = 0; i < state.posts.size(); ++i) {
    const ForumPost& post = state.posts[i];
    const std::optional<ForumVoteVoteType> vote = localVote_(post.id());
    const std::string age = forumTimeAgo(post.createdAt().instant(), now, ForumAgeStyle::postRow);
    const std::string signature = rowSignature(post, vote, state.selectedTags, age);
    if (i < keep && shownRows_[i].second == signature)
      continue;
    auto* row = Gtk::make_managed<PostRow>(post, PostRow::Shown{vote, authorName_(post), age},
                                           state.selectedTags, actions);
    row->show_all();
    if (i < keep) {
      list_.pack_start(*row, Gtk::PACK_SHRINK);
      list_.reorder_child(*row, static_cast<int>(i));
      carryFocus(*rows[i], *row);
      ui::discardChild(list_, *rows[i]);
      rows[i] = row;
      shownRows_[i].second = signature;
    } else {
      list_.pack_start(*row, Gtk::PACK_SHRINK);
      shownRows_.emplace_back(post.id(), signature);
    }
  }
}

void ForumCategoryScreen::push(Gtk::Widget* screen, std::function<void(const std::any&)> onReturn) {
  ui::Navigator* navigator = ui::Navigator::of(*this);
  if (navigator == nullptr || screen == nullptr)
    return;
  navigator->push(*screen, sigc::track_obj(std::move(onReturn), *this));
}

void ForumCategoryScreen::openPost(const ForumPost& post) {
  if (!routes_.postScreen)
    return;
  push(routes_.postScreen(post), [this](const std::any& result) {
    const std::string* tag = std::any_cast<std::string>(&result);
    model_->returnedFromPost(tag != nullptr ? std::optional<std::string>(*tag) : std::nullopt);
  });
}

void ForumCategoryScreen::openAuthor(const ForumPost& post, const std::string& name) {
  if (routes_.profileScreen)
    push(routes_.profileScreen(true, name, post.id()), [](const std::any&) {});
}

void ForumCategoryScreen::openEditor() {
  if (!routes_.newPostScreen)
    return;
  push(routes_.newPostScreen(model_->category()), [this](const std::any& result) {
    const bool* published = std::any_cast<bool>(&result);
    if (published != nullptr && *published)
      model_->reload();
  });
}

void ForumCategoryScreen::showAllTags() {
  const ForumCategoryState& state = model_->state();
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_name("all-tags-sheet");
  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(
      styledLabel(allTagsTitle(state.tags.topTags.size()), "font-weight: bold; font-size: 18px;"),
      Gtk::PACK_EXPAND_WIDGET);
  auto* done = Gtk::make_managed<Gtk::Button>("Done");
  header->pack_start(*done, Gtk::PACK_SHRINK);
  content->pack_start(*header, Gtk::PACK_SHRINK);
  auto* chips = Gtk::make_managed<ui::WrapBox>(8, 8);
  content->pack_start(*chips, Gtk::PACK_SHRINK);
  auto fill = std::make_shared<std::function<void()>>();
  *fill = [this, chips, fill = std::weak_ptr<std::function<void()>>(fill)] {
    for (Gtk::Widget* child : chips->get_children())
      ui::discardChild(*chips, *child);
    const ForumCategoryState& now = model_->state();
    for (const std::string& tag : now.tags.topTags)
      chips->add(tagChip(allTagsChipText(tag, now.tags.counts), now.selectedTags.contains(tag),
                         [this, tag, fill] {
                           model_->toggleTag(tag);
                           if (auto again = fill.lock())
                             Glib::signal_idle().connect_once([again] { (*again)(); });
                         }));
    chips->show_all();
  };
  (*fill)();
  ui::BottomSheetLayer& sheet =
      ui::showBottomSheet(*this, *content, {.extent = {.min = 0.3, .initial = 0.5, .max = 0.8}},
                          [fill](const std::any&) {});
  done->signal_clicked().connect([&sheet] { sheet.close(); });
}

void ForumCategoryScreen::showMessage(const std::string& text) {
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
    host->show(text);
}

}  // namespace ov
