/*
 * Builds one row in the constructor from a post, the caller's display strings and the current tag
 * selection, and keeps just the post's id and two child pointers. Taps leave through copies of the
 * caller's callbacks, bound by value to the post or tag they concern, so the row does not depend
 * on the caller's objects staying alive. A new vote or score can be shown later through votes(); a
 * changed pin, title or tag selection needs a new row.
 */
#include "app/forums/widgets/post_row.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/forums/widgets/author_link.h"
#include "app/forums/widgets/tag_chip.h"
#include "app/forums/widgets/vote_buttons.h"
#include "app/l10n/localized_text.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

namespace {

Gtk::Label& smallLabel(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  ui::setWidgetCss(*label, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";");
  return *label;
}

}  // namespace

// The callbacks in `actions` must be set: calling an empty std::function throws
// std::bad_function_call at the tap, not here. The boxes, labels and button made here start hidden
// in GTK 3, and the constructor does not show them, so the user of the row has to call show_all().
PostRow::PostRow(const ForumPost& post, const Shown& shown, const TagSelection& selected,
                 const Actions& actions)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8), postId_(post.id()) {
  using namespace ui::palette;
  // Absent fields count as unpinned, unlocked and zero, so a sparse post still gives a complete
  // row.
  const bool pinned = post.isPinned().value_or(false);
  const bool locked = post.isLocked().value_or(false);
  const std::int64_t comments = post.commentCount().value_or(0);
  const std::int64_t views = post.viewCount().value_or(0);
  ui::setWidgetCss(*this, "background: " + kWhite.css() + "; border-radius: 12px; border: " +
                              (pinned ? "2px solid " + kTeal.css() : "1px solid " + kBorder.css()) +
                              "; padding: 8px;");

  // VoteButtons reports just which arrow was tapped; the lambda adds the post it belongs to.
  votes_ = Gtk::make_managed<VoteButtons>(
      Gtk::ORIENTATION_VERTICAL, 22,
      [post, vote = actions.vote](ForumVoteVoteType type) { vote(post, type); });
  votes_->show(shown.vote, post.score().value_or(0));
  votes_->set_valign(Gtk::ALIGN_START);
  pack_start(*votes_, Gtk::PACK_SHRINK);

  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  open_ = Gtk::make_managed<Gtk::Button>();
  open_->set_relief(Gtk::RELIEF_NONE);
  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (pinned)
    titleRow->pack_start(*Gtk::make_managed<ui::Icon>("push_pin", 16, kTeal), Gtk::PACK_SHRINK);
  if (locked)
    titleRow->pack_start(*Gtk::make_managed<ui::Icon>("lock", 16, kOrangeDark), Gtk::PACK_SHRINK);
  auto* title = Gtk::make_managed<Gtk::Label>(post.title());
  title->set_xalign(0);
  // The line limit of 2 takes effect only together with wrapping and an ellipsis, so these three
  // calls belong together.
  title->set_line_wrap(true);
  title->set_lines(2);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  ui::setWidgetCss(*title, "font-weight: bold; font-size: 15px;");
  titleRow->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  open_->add(*titleRow);
  // The pin and lock are icons, so the button's spoken name says them in words: a pinned post
  // "Sleep" by Ann, aged "3h", begins "Sleep, pinned, by Ann, 3h", and the counts follow.
  std::string name = post.title();
  if (pinned)
    name += ", pinned";
  if (locked)
    name += ", locked";
  name += ", by " + shown.authorName + ", " + shown.age;
  localizeAccessibleName(*open_, [name, comments, views](const AppLocalizations& l) {
    return name + ", " + l.forumCommentCount(comments) + ", " + l.forumViewCount(views);
  });
  open_->signal_clicked().connect([post, open = actions.open] { open(post); });
  column->pack_start(*open_, Gtk::PACK_SHRINK);

  auto* meta = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  // The author link and the tag chips sit beside the title button, not inside it, so a tap on them
  // does not also open the post.
  meta->pack_start(
      authorLink(shown.authorName, [post, author = shown.authorName,
                                    openAuthor = actions.openAuthor] { openAuthor(post, author); }),
      Gtk::PACK_SHRINK);
  meta->pack_start(smallLabel(" • " + shown.age), Gtk::PACK_SHRINK);
  auto* counts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  counts->pack_start(*Gtk::make_managed<ui::Icon>("comment", 14, kTextGrey), Gtk::PACK_SHRINK);
  counts->pack_start(smallLabel(std::to_string(comments)), Gtk::PACK_SHRINK);
  counts->pack_start(*Gtk::make_managed<ui::Icon>("visibility", 14, kTextGrey), Gtk::PACK_SHRINK);
  counts->pack_start(smallLabel(std::to_string(views)), Gtk::PACK_SHRINK);
  // Packed from the end, which holds the counts at the right edge however long the author's name
  // is.
  meta->pack_end(*counts, Gtk::PACK_SHRINK);
  column->pack_start(*meta, Gtk::PACK_SHRINK);

  const std::vector<std::string> tags = rowTags(post);
  // Without tags no box is added, as an empty one would still take the column's spacing of 4.
  if (!tags.empty()) {
    auto* tagRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    for (const std::string& tag : tags)
      tagRow->pack_start(
          tagChip(tag, selected.contains(tag), [tag, toggle = actions.toggleTag] { toggle(tag); }),
          Gtk::PACK_SHRINK);
    column->pack_start(*tagRow, Gtk::PACK_SHRINK);
  }
  pack_start(*column, Gtk::PACK_EXPAND_WIDGET);
}

}  // namespace ov
