/*
 * Draws the post page and turns clicks into calls on the model. A change in the model queues one
 * render, which compares a text signature of each part with the one last drawn and rebuilds only
 * the parts that differ, handing the keyboard focus from old widget to new. Long threads are built
 * in batches from idle callbacks, and a generation number stops batches that belong to an outdated
 * thread. Actions that need an answer first open a dialog in a coroutine and pass the result to
 * the model.
 */
#include "app/forums/post/forum_post_screen.h"

#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separator.h>

#include "app/almanix/almanix_context.h"
#include "app/almanix/almanix_markdown_body.h"
#include "app/almanix/almanix_search_sheet.h"
#include "app/almanix/supplement.h"
#include "app/forums/post/actions_menu.h"
#include "app/forums/post/comment_tile.h"
#include "app/forums/post/post_dialogs.h"
#include "app/forums/widgets/author_link.h"
#include "app/forums/widgets/focus_keeper.h"
#include "app/forums/widgets/forum_states.h"
#include "app/forums/widgets/forum_time_text.h"
#include "app/forums/widgets/tag_chip.h"
#include "app/forums/widgets/vote_buttons.h"
#include "app/l10n/localized_text.h"
#include "app/widgets/styled_label.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/chip.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

void clear(Gtk::Container& container) {
  // get_children returns a list of its own, so children can be discarded while the loop runs.
  for (Gtk::Widget* child : container.get_children())
    ui::discardChild(container, *child);
}

// Used in the signatures, not shown to the user. The "-" keeps "no vote" apart from the number of
// a vote.
std::string voteText(std::optional<ForumVoteVoteType> vote) {
  return vote ? std::to_string(static_cast<int>(*vote)) : "-";
}

AlmanixMarkdownStyleSheet postStyle() {
  AlmanixMarkdownStyleSheet style;
  style.fontSize = 15;
  style.lineHeight = 1.5;
  style.codeBackground = ui::palette::kGreyLight;
  style.codeBlockBackground = ui::palette::kGreyLight;
  return style;
}

}  // namespace

ForumPostScreen::ForumPostScreen(ForumPost post, ForumPostModel::Dependencies dependencies,
                                 const AlmanixContext& almanix, ForumPostRoutes routes)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      almanix_(almanix),
      routes_(std::move(routes)),
      model_(std::make_unique<ForumPostModel>(std::move(post), std::move(dependencies))),
      input_({[this](const std::string& text) { model_->submitComment(text); },
              [this] {
                // The search sheet is where a supplement is picked; its name is then put into the
                // comment at the cursor.
                showAlmanixSearchSheet(*this, almanix_, [this](const Supplement& supplement) {
                  input_.insertAtCursor(supplement.name);
                });
              },
              [this] { model_->cancelReply(); }}) {
  set_name("forum-post-screen");
  makeTealBar(appBar_);
  pack_start(appBar_, Gtk::PACK_SHRINK);
  thread_.set_margin_start(16);
  thread_.set_margin_end(16);
  thread_.set_margin_top(12);
  thread_.set_margin_bottom(24);
  thread_.pack_start(postBox_, Gtk::PACK_SHRINK);
  thread_.pack_start(headerBox_, Gtk::PACK_SHRINK);
  thread_.pack_start(commentsBox_, Gtk::PACK_SHRINK);
  bounded_.add(thread_);
  // Only the height scrolls, so the content has to fit the width of the window.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  narrowable_.add(bounded_);
  scroller_.add(narrowable_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(input_, Gtk::PACK_SHRINK);
  lockedBar_.pack_start(*Gtk::make_managed<ui::Icon>("lock", 18, ui::palette::kTextGrey),
                        Gtk::PACK_SHRINK);
  lockedBar_.pack_start(styledLabel("This post is locked"), Gtk::PACK_SHRINK);
  lockedBar_.set_halign(Gtk::ALIGN_FILL);
  ui::setWidgetCss(lockedBar_, "background: " + ui::palette::kGreyLight.css() + "; padding: 12px;");
  pack_start(lockedBar_, Gtk::PACK_SHRINK);
  show_all();
  // Set after show_all() above has run. From here on a show_all on a parent passes over these two,
  // so it cannot bring back a bar that render() has hidden.
  input_.set_no_show_all(true);
  lockedBar_.set_no_show_all(true);

  // track_obj ties the handler to this screen, so it is dropped when the screen is destroyed. The
  // other connections rely on the same rule.
  model_->signalChanged().connect(sigc::track_obj([this] { queueRender(); }, *this));
  model_->signalNotice().connect(
      sigc::track_obj([this](const std::string& text) { showMessage(text); }, *this));
  model_->signalCommentSent().connect(sigc::track_obj([this] { input_.clear(); }, *this));
  model_->signalReplyStarted().connect(sigc::track_obj([this] { input_.focusField(); }, *this));
  // Closing waits for the idle loop because the signal is emitted from inside the model's
  // deleteTask. Popping the page there could destroy the model while its coroutine is still
  // running.
  model_->signalPostDeleted().connect(sigc::track_obj(
      [this] { Glib::signal_idle().connect_once(sigc::track_obj([this] { close({}); }, *this)); },
      *this));
  // Draws the post that was passed in, with the loading view below it, before a request is made.
  // The signals are connected by now, so no change made by start() is missed.
  render();
  model_->start();
}

void ForumPostScreen::queueRender() {
  // A burst of changes leads to a single render: later calls find the flag set and return.
  if (renderQueued_)
    return;
  renderQueued_ = true;
  Glib::signal_idle().connect_once(sigc::track_obj([this] { render(); }, *this));
}

void ForumPostScreen::render() {
  // Cleared before drawing, so a change that arrives during the render can queue the next one.
  renderQueued_ = false;
  const ForumPostState& state = model_->state();
  const bool hidden = model_->postHidden();
  const bool locked = state.post.isLocked().value_or(false);
  renderBar();
  renderPost();
  renderComments();
  // At most one of the two bottom bars shows: the input for an open post, the locked notice for a
  // locked one, neither when the post is hidden.
  input_.set_visible(!hidden && !locked);
  if (input_.get_visible())
    input_.show_all_children();
  input_.show(state.replyingTo.has_value(), state.isSubmitting);
  lockedBar_.set_visible(!hidden && locked);
  lockedBar_.show_all_children();
}

void ForumPostScreen::renderBar() {
  const ForumPostState& state = model_->state();
  const bool pinned = state.post.isPinned().value_or(false);
  const bool locked = state.post.isLocked().value_or(false);
  // One digit for each flag: an administrator viewing an unpinned, locked post gives "101". The
  // bar is left alone while this text stays the same.
  const std::string shown =
      std::to_string(state.isAdmin) + std::to_string(pinned) + std::to_string(locked);
  if (shown == shownBar_)
    return;
  shownBar_ = shown;
  appBar_.clearActions();
  appBar_.addAction(
      "refresh", "Refresh", [this] { model_->refresh(); }, ui::palette::kWhite);
  // Other users get the refresh button only.
  if (!state.isAdmin)
    return;
  const PostSwitch pin = pinSwitch(pinned);
  const PostSwitch lock = lockSwitch(locked);
  appBar_.addAction(
      pin.icon, pin.tooltip, [this] { model_->togglePin(); }, ui::palette::kWhite);
  appBar_.addAction(
      lock.icon, lock.tooltip, [this] { model_->toggleLock(); }, ui::palette::kWhite);
}

void ForumPostScreen::renderPost() {
  const ForumPostState& state = model_->state();
  const ForumPost& post = state.post;
  const auto now = model_->now();
  // The card is rebuilt only when this text differs from that of the card on show. The age is part
  // of it, so a render after the age text has moved on rebuilds the card even if the post itself
  // is unchanged.
  const std::string signature =
      post.id() + "|" + post.title() + "|" + post.content() + "|" +
      std::to_string(post.score().value_or(0)) + "|" +
      std::to_string(post.viewCount().value_or(0)) + "|" +
      std::to_string(post.isLocked().value_or(false)) + "|" + std::to_string(model_->postHidden()) +
      "|" + std::to_string(model_->isEdited(post.id())) + "|" +
      std::to_string(state.comments.commentCount()) + "|" +
      voteText(model_->localVote(ForumVoteTargetType::POST, post.id())) + "|" +
      std::to_string(state.isAdmin) + "|" + std::to_string(model_->isOwn(post.authorId())) + "|" +
      model_->authorNameOf(post.id(), post.authorId()) + "|" +
      forumTimeAgo(post.createdAt().instant(), now, ForumAgeStyle::thread);
  if (signature == shownPost_)
    return;
  shownPost_ = signature;
  // Listed before the new card is added, so the loop below discards only the old widgets. Both
  // must exist at the same time for carryFocus to pass the focus across.
  std::vector<Gtk::Widget*> old = postBox_.get_children();
  Gtk::Widget& card = postCard();
  postBox_.pack_start(card, Gtk::PACK_SHRINK);
  card.show_all();
  for (Gtk::Widget* child : old) {
    carryFocus(*child, card);
    ui::discardChild(postBox_, *child);
  }
}

Gtk::Widget& ForumPostScreen::postCard() {
  const ForumPostState& state = model_->state();
  const ForumPost& post = state.post;
  const bool hidden = model_->postHidden();
  const std::string author = model_->authorNameOf(post.id(), post.authorId());
  auto* card = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);

  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  Gtk::Label& title = styledLabel(post.title(), "font-size: 22px; font-weight: bold;");
  // A word longer than the line breaks rather than widening the window.
  title.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  titleRow->pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  if (!hidden) {
    // A copy for the menu's callback, which runs long after this function has returned.
    const std::string id = post.id();
    std::vector<ContentAction> actions =
        contentActions(model_->isOwn(post.authorId()), state.isAdmin);
    // Without the editor the post cannot be edited here.
    if (!routes_.editPostScreen)
      std::erase_if(actions, [](const ContentAction& a) { return a.value == "edit"; });
    titleRow->pack_start(
        actionsMenu(actions, 22,
                    [this, id](const std::string& action) { act(action, id, true, nullptr); }),
        Gtk::PACK_SHRINK);
  }
  card->pack_start(*titleRow, Gtk::PACK_SHRINK);
  if (post.isLocked().value_or(false)) {
    auto* chip = Gtk::make_managed<ui::Chip>("lock", "Locked", ui::palette::kOrangeDark);
    chip->set_halign(Gtk::ALIGN_START);
    card->pack_start(*chip, Gtk::PACK_SHRINK);
  }

  auto* byline = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  byline->pack_start(styledLabel("Posted by "), Gtk::PACK_SHRINK);
  const std::string postId = post.id();
  byline->pack_start(
      authorLink(author, [this, author, postId] { openProfile(true, author, postId); }),
      Gtk::PACK_SHRINK);
  const auto at = post.createdAt().instant();
  std::string meta =
      " • " + forumTimeAgo(at, model_->now(), ForumAgeStyle::thread) + " • " + forumFullDate(at);
  if (model_->isEdited(post.id()))
    meta += " • edited";
  auto* metaLabel = Gtk::make_managed<Gtk::Label>(meta);
  // In a narrow window the date text is shortened with an ellipsis instead of forcing the row
  // wider.
  metaLabel->set_ellipsize(Pango::ELLIPSIZE_END);
  ui::setWidgetCss(*metaLabel, "color: " + ui::palette::kTextGrey.css() + ";");
  byline->pack_start(*metaLabel, Gtk::PACK_SHRINK);
  card->pack_start(*byline, Gtk::PACK_SHRINK);
  card->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);

  AlmanixMarkdownBody::Args args;
  args.data = post.content();
  args.styleSheet = postStyle();
  // Links in the text go through openLink, which applies the address check.
  args.onTapLink = [this](const std::string&, const std::optional<std::string>& target,
                          const std::optional<std::string>&) { openLink(target); };
  args.showChips = true;
  args.maxChips = 6;
  auto* body = Gtk::make_managed<AlmanixMarkdownBody>(almanix_, std::move(args));
  body->markdown().setAccessibleName("Post text");
  card->pack_start(*body, Gtk::PACK_SHRINK);

  // A post without a tag list is treated like one with an empty list and gets no tag row.
  const std::vector<std::string> tags = post.tags().value_or(std::vector<std::string>{});
  if (!tags.empty()) {
    // Clicking a tag closes the page with that tag as its result, so whoever opened the page can
    // act on it.
    auto* tagRow = Gtk::make_managed<ui::WrapBox>(6, 6);
    for (const std::string& tag : tags)
      tagRow->add(tagChip(
          tag, false, [this, tag] { close(tag); }, true));
    card->pack_start(*tagRow, Gtk::PACK_SHRINK);
  }

  auto* counts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // A hidden post cannot be voted on, but its comment and view counts stay.
  if (!hidden) {
    auto* votes = Gtk::make_managed<VoteButtons>(
        Gtk::ORIENTATION_HORIZONTAL, 24, [this, postId](ForumVoteVoteType type) {
          model_->vote(postId, ForumVoteTargetType::POST, type);
        });
    votes->show(model_->localVote(ForumVoteTargetType::POST, postId), post.score().value_or(0));
    counts->pack_start(*votes, Gtk::PACK_SHRINK);
  }
  // The text is passed as a function of the localizations, not as a finished string. The numbers
  // are therefore captured by value below.
  auto count = [counts](const std::string& icon, LocalizedText text) {
    counts->pack_start(*Gtk::make_managed<ui::Icon>(icon, 18, ui::palette::kTextGrey),
                       Gtk::PACK_SHRINK);
    Gtk::Label& label = styledLabel("", "color: " + ui::palette::kTextGrey.css() + ";");
    localizeLabel(label, std::move(text));
    counts->pack_start(label, Gtk::PACK_SHRINK);
  };
  const std::int64_t comments = state.comments.commentCount();
  const std::int64_t views = post.viewCount().value_or(0);
  count("comment", [comments](const AppLocalizations& l) { return l.forumCommentCount(comments); });
  count("visibility", [views](const AppLocalizations& l) { return l.forumViewCount(views); });
  card->pack_start(*counts, Gtk::PACK_SHRINK);
  return *Gtk::make_managed<ui::Card>(*card, ui::CardStyle{.radius = 12, .inset = 16});
}

Gtk::Widget& ForumPostScreen::commentsHeader() {
  const ForumPostState& state = model_->state();
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->pack_start(styledLabel("Comments (" + std::to_string(state.comments.commentCount()) + ")",
                              "font-weight: bold; font-size: 16px;"),
                  Gtk::PACK_EXPAND_WIDGET);
  auto* sort = Gtk::make_managed<Gtk::MenuButton>();
  sort->set_relief(Gtk::RELIEF_NONE);
  auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  inner->pack_start(*Gtk::make_managed<Gtk::Label>(sortLabel(state.sortBy)), Gtk::PACK_SHRINK);
  inner->pack_start(*Gtk::make_managed<ui::Icon>("arrow_drop_down", 20, ui::palette::kTextDark),
                    Gtk::PACK_SHRINK);
  sort->add(*inner);
  // Names the chosen order as well, since the visible label holds only the order and not what it
  // sorts.
  ui::setAccessibleName(*sort, "Sort comments: " + sortLabel(state.sortBy));
  auto* menu = Gtk::make_managed<Gtk::Menu>();
  // These are the keys stored in the model's sortBy and sent with the comment request.
  for (const char* value : {"best", "new", "discussed"}) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(sortLabel(value));
    item->signal_activate().connect(
        [this, value = std::string(value)] { model_->chooseSort(value); });
    menu->append(*item);
  }
  // The popup menu is not a child of the header row, so the row's own show_all does not reach
  // these items.
  menu->show_all();
  sort->set_popup(*menu);
  row->pack_start(*sort, Gtk::PACK_SHRINK);
  return *row;
}

void ForumPostScreen::renderComments() {
  const ForumPostState& state = model_->state();
  // For example "12best". The header is rebuilt only when the number of comments or the sort order
  // changes.
  const std::string header = std::to_string(state.comments.commentCount()) + state.sortBy;
  if (header != shownHeader_) {
    shownHeader_ = header;
    std::vector<Gtk::Widget*> old = headerBox_.get_children();
    Gtk::Widget& fresh = commentsHeader();
    headerBox_.pack_start(fresh, Gtk::PACK_SHRINK);
    fresh.show_all();
    for (Gtk::Widget* child : old) {
      carryFocus(*child, fresh);
      ui::discardChild(headerBox_, *child);
    }
  }
  // The loading view appears only while there is nothing to show. A refresh or a new sort order
  // leaves the old thread in place until the new one arrives.
  if (state.isLoading && state.comments.topLevel().empty()) {
    // A single entry named "loading" or "empty" records which placeholder is on show. Keys of real
    // lines contain an "@", so the two cannot be confused.
    if (shownLines_.size() != 1 || shownLines_[0].first != "loading") {
      clear(commentsBox_);
      commentsBox_.pack_start(forumLoadingView("Loading comments..."), Gtk::PACK_SHRINK);
      commentsBox_.show_all();
      shownLines_ = {{"loading", ""}};
      threadComplete_ = true;
      // Makes an idle callback left over from a half-built thread stop instead of adding tiles
      // below the placeholder.
      ++buildGeneration_;
    }
    return;
  }
  if (state.comments.topLevel().empty()) {
    if (shownLines_.size() != 1 || shownLines_[0].first != "empty") {
      clear(commentsBox_);
      commentsBox_.pack_start(
          forumEmptyView("comment", "No comments yet", "Be the first to comment!"),
          Gtk::PACK_SHRINK);
      commentsBox_.show_all();
      shownLines_ = {{"empty", ""}};
      threadComplete_ = true;
      ++buildGeneration_;
    }
    return;
  }
  const auto now = model_->now();
  // Points into the model's tree, so it is used within this render and not stored.
  const std::vector<CommentLine> lines = model_->lines();
  std::vector<std::pair<std::string, std::string>> wanted;
  wanted.reserve(lines.size());
  for (const CommentLine& line : lines) {
    const ForumComment& c = *line.comment;
    // The key fixes the shape of the thread: comment "c1" at depth 2 gives "c1@2#", the kind's
    // number, then "f" when folded or "o" when open. One differing key rebuilds the whole list.
    const std::string key = c.id() + "@" + std::to_string(line.treeDepth) + "#" +
                            std::to_string(static_cast<int>(line.kind)) + (line.folded ? "f" : "o");
    // Covers what may change inside a tile without moving it, such as score, vote or age. It stays
    // empty for deleted and removed comments, which are therefore not redrawn in place. A new
    // changeable value in a tile has to be added here, or its change alone will not show.
    std::string signature;
    if (line.kind == CommentLineKind::comment)
      signature = c.content() + "|" + std::to_string(c.score().value_or(0)) + "|" +
                  voteText(model_->localVote(ForumVoteTargetType::COMMENT, c.id())) + "|" +
                  std::to_string(line.directReplies) + "|" +
                  std::to_string(model_->isEdited(c.id())) + "|" +
                  std::to_string(model_->isOwn(c.authorId())) + std::to_string(state.isAdmin) +
                  "|" + model_->authorNameOf(c.id(), c.authorId()) + "|" +
                  forumTimeAgo(c.createdAt().instant(), now, ForumAgeStyle::thread);
    wanted.emplace_back(key, std::move(signature));
  }
  // The sizes are compared first, because std::equal would otherwise read past the end of a
  // shorter shownLines_.
  const bool sameLines =
      wanted.size() == shownLines_.size() &&
      std::equal(wanted.begin(), wanted.end(), shownLines_.begin(),
                 [](const auto& a, const auto& b) { return a.first == b.first; });
  // A thread still being built is built again from its start.
  if (!sameLines || !threadComplete_) {
    clear(commentsBox_);
    // Stored before building starts, as buildTiles checks the thread's length against it.
    shownLines_ = std::move(wanted);
    builtTiles_ = 0;
    threadComplete_ = false;
    // Raising the generation outdates callbacks still queued for the previous build. The first
    // batch is built right here, without waiting for the idle loop.
    buildTiles(++buildGeneration_, kFirstTiles);
    return;
  }
  // The tiles sit in the same order as the lines, so index i means the same comment in lines,
  // wanted, shownLines_ and tiles.
  std::vector<Gtk::Widget*> tiles = commentsBox_.get_children();
  for (std::size_t i = 0; i < lines.size() && i < tiles.size(); ++i) {
    if (shownLines_[i].second == wanted[i].second)
      continue;
    Gtk::Widget& tile = makeTile(lines[i]);
    commentsBox_.pack_start(tile, Gtk::PACK_SHRINK);
    tile.show_all();
    // The new tile was added at the end and moves to place i, pushing the old one to i + 1. Once
    // the old one is discarded, the later tiles are back at their own indexes.
    commentsBox_.reorder_child(tile, static_cast<int>(i));
    carryFocus(*tiles[i], tile);
    ui::discardChild(commentsBox_, *tiles[i]);
    tiles[i] = &tile;
  }
  shownLines_ = std::move(wanted);
}

void ForumPostScreen::buildTiles(unsigned generation, std::size_t count) {
  // A callback from an earlier build, or one that comes after the thread is finished, adds
  // nothing.
  if (generation != buildGeneration_ || threadComplete_)
    return;
  // Fetched again for each batch, because the tree that earlier lines pointed into may have been
  // replaced between two idle callbacks.
  const std::vector<CommentLine> lines = model_->lines();
  // The thread changed since it was planned: the render that change queued builds it anew.
  if (lines.size() != shownLines_.size())
    return;
  // The last batch is cut to what is left: with 45 lines, 40 tiles built and a count of 20, it
  // ends at 45.
  const std::size_t end = std::min(lines.size(), builtTiles_ + count);
  // builtTiles_ is a member, so the next batch goes on where this one stopped.
  for (; builtTiles_ < end; ++builtTiles_) {
    Gtk::Widget& tile = makeTile(lines[builtTiles_]);
    commentsBox_.pack_start(tile, Gtk::PACK_SHRINK);
    tile.show_all();
  }
  if (builtTiles_ >= lines.size()) {
    // From now on renderComments may replace single tiles instead of rebuilding the thread.
    threadComplete_ = true;
    return;
  }
  // The rest follows between frames, so the first comments show at once.
  Glib::signal_idle().connect_once(
      sigc::track_obj([this, generation] { buildTiles(generation, kMoreTiles); }, *this),
      Glib::PRIORITY_DEFAULT_IDLE);
}

Gtk::Widget& ForumPostScreen::makeTile(const CommentLine& line) {
  const ForumPostState& state = model_->state();
  const ForumComment& c = *line.comment;
  const auto now = model_->now();
  CommentTileParts parts;
  const std::string id = c.id();
  // For a deleted or removed comment the parts keep their defaults, so the tile gets no author,
  // actions or callbacks from here.
  if (line.kind == CommentLineKind::comment) {
    parts.authorName = model_->authorNameOf(id, c.authorId());
    parts.age = forumTimeAgo(c.createdAt().instant(), now, ForumAgeStyle::thread);
    parts.fullDate = forumFullDate(c.createdAt().instant());
    parts.edited = model_->isEdited(id);
    parts.vote = model_->localVote(ForumVoteTargetType::COMMENT, id);
    parts.actions = contentActions(model_->isOwn(c.authorId()), state.isAdmin);
    parts.toggleFold = [this, id] { model_->toggleFolded(id); };
    parts.openAuthor = [this, id, name = parts.authorName] { openProfile(false, name, id); };
    parts.onVote = [this, id](ForumVoteVoteType type) {
      model_->vote(id, ForumVoteTargetType::COMMENT, type);
    };
    // Captures a copy of the comment, as line.comment points into a tree that the next read
    // replaces while the tile may still be on screen.
    parts.reply = [this, comment = c] { model_->startReply(comment); };
    parts.act = [this, id, comment = c](const std::string& action) {
      act(action, id, false, &comment);
    };
    parts.openLink = [this](const std::string&, const std::optional<std::string>& target,
                            const std::optional<std::string>&) { openLink(target); };
  }
  return commentTile(line, parts, almanix_);
}

void ForumPostScreen::act(const std::string& action, const std::string& id, bool isPost,
                          const ForumComment* comment) {
  // Copied because the comment belongs to the menu callback of a tile, and that tile may be
  // rebuilt while a dialog is open.
  const std::optional<ForumComment> target =
      comment != nullptr ? std::optional<ForumComment>(*comment) : std::nullopt;
  // What the coroutine needs is passed as parameters, which live in its frame. Captures would be
  // gone after the first suspension.
  scope_.spawn([](ForumPostScreen& self, std::string action, std::string id, bool isPost,
                  std::optional<ForumComment> comment) -> async::Task<void> {
    ForumPostModel& model = *self.model_;
    if (action == "edit" && isPost) {
      ui::Navigator* navigator = ui::Navigator::of(self);
      // Without an editor route this is null and the action does nothing.
      Gtk::Widget* editor =
          self.routes_.editPostScreen ? self.routes_.editPostScreen(model.state().post) : nullptr;
      if (navigator != nullptr && editor != nullptr)
        navigator->push(*editor, sigc::track_obj(
                                     [&model](const std::any& result) {
                                       // The pointer form of any_cast gives null when the result
                                       // is not a bool. An editor closed without a result, or with
                                       // false, therefore causes no reread.
                                       const bool* saved = std::any_cast<bool>(&result);
                                       if (saved != nullptr && *saved)
                                         model.postEdited();
                                     },
                                     self));
    } else if (action == "edit" && comment) {
      auto asking = askCommentEdit(self, comment->content());
      std::optional<std::string> text = co_await asking;
      // An empty optional means the dialog gave no answer. Blank or unchanged text is filtered
      // later, by editToSend in the model.
      if (text)
        model.editComment(*comment, *text);
    } else if (action == "delete") {
      auto asking = askDelete(self, isPost);
      if (co_await asking)
        model.deleteItem(id, isPost);
    } else if (action == "report") {
      auto asking = askReport(self, isPost);
      std::optional<ReportChoice> choice = co_await asking;
      if (choice)
        model.report(id, isPost, choice->category, choice->details);
    } else if (action == "remove") {
      auto asking = askRemoval(self, isPost);
      std::optional<std::string> reason = co_await asking;
      // Tests whether there was an answer, not whether it has text, so an empty reason still goes
      // on to the model.
      if (reason)
        model.removeAsModerator(id, isPost, *reason);
    }
  }(*this, action, id, isPost, target));
}

void ForumPostScreen::openLink(const std::optional<std::string>& target) {
  // Only web and mail addresses leave the program.
  if (opensLink(target) && almanix_.openExternal)
    almanix_.openExternal(*this, *target);
}

// The id is that of the post or comment the name stands on, not of the author; isPost tells which
// of the two it is.
void ForumPostScreen::openProfile(bool isPost, const std::string& name, const std::string& id) {
  ui::Navigator* navigator = ui::Navigator::of(*this);
  Gtk::Widget* screen = routes_.profileScreen ? routes_.profileScreen(isPost, name, id) : nullptr;
  if (navigator != nullptr && screen != nullptr)
    navigator->push(*screen);
}

void ForumPostScreen::showMessage(const std::string& text) {
  // Outside a snackbar host the message is dropped.
  if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this))
    host->show(text);
}

// The result is the clicked tag as a std::string, or an empty std::any after the post was deleted.
void ForumPostScreen::close(std::any result) {
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->pop(std::move(result));
}

}  // namespace ov
