/*
 * Builds the widgets for one line of a thread. A deleted or removed comment becomes a short grey
 * placeholder; any other gets a header and, unless folded, its body, votes and reply button. Both
 * kinds end in indented(), which adds the margin and the thread line for the depth. The tile keeps
 * no state of its own: fold state, vote and texts come in with the line and its parts, and clicks
 * only call the callbacks in the parts.
 */
#include "app/forums/post/comment_tile.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/almanix/almanix_markdown_body.h"
#include "app/forums/post/actions_menu.h"
#include "app/forums/widgets/author_link.h"
#include "app/forums/widgets/forum_colours.h"
#include "app/forums/widgets/vote_buttons.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {

namespace {

// The margin and thread line of a line at its depth, around its content.
Gtk::Widget& indented(Gtk::Widget& content, int treeDepth, bool placeholder) {
  auto* outer = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
  // The depth is capped by the helper, so a line at depth 2 gets a margin of 32 and one at depth 9
  // gets 64, the same as depth 4.
  outer->set_margin_start(indentMargin(treeDepth));
  std::string css = "padding: 6px 8px; border-radius: 6px;";
  if (placeholder)
    css += " background: " + ui::palette::kGreyLight.css() + ";";
  // The top level has no colour index and so gets no border.
  if (std::optional<int> colour = threadColourIndex(treeDepth))
    css += " border-left: 2px solid " + forum_colours::threadLine(*colour).css() + ";";
  ui::setWidgetCss(*outer, css);
  outer->pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  return *outer;
}

// Expects a line whose kind isn't `comment`: whatever isn't deleted is labelled as removed. The
// comment itself is not read, so none of its content or author reaches the screen.
Gtk::Widget& placeholder(const CommentLine& line) {
  const std::string label =
      line.kind == CommentLineKind::deleted ? "[deleted]" : "[removed by a moderator]";
  auto* text = Gtk::make_managed<Gtk::Label>(label);
  text->set_xalign(0);
  ui::setWidgetCss(*text, "font-style: italic; color: " + ui::palette::kTextGrey.css() + ";");
  return indented(*text, line.treeDepth, true);
}

AlmanixMarkdownStyleSheet commentStyle() {
  AlmanixMarkdownStyleSheet style;
  style.fontSize = 14;
  style.lineHeight = 1.4;
  return style;
}

}  // namespace

Gtk::Widget& commentTile(const CommentLine& line, const CommentTileParts& parts,
                         const AlmanixContext& almanix) {
  // Has to come before the comment is dereferenced, as a placeholder needs only the kind and the
  // depth.
  if (line.kind != CommentLineKind::comment)
    return placeholder(line);
  // A line of kind `comment` must point to a comment. The pointer is null by default, so whoever
  // builds the line has to set it.
  const ForumComment& comment = *line.comment;
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 2);
  auto* fold = Gtk::make_managed<Gtk::Button>();
  fold->set_relief(Gtk::RELIEF_NONE);
  fold->add(*Gtk::make_managed<ui::Icon>(line.folded ? "add_box" : "indeterminate_check_box", 18,
                                         ui::palette::kTextGrey));
  // The button shows only an icon, so its name carries the action. With the author in it, a screen
  // reader can tell the fold buttons of a thread apart.
  ui::nameIconControl(*fold, line.folded ? "Expand comment by " + parts.authorName
                                         : "Collapse comment by " + parts.authorName);
  // The click changes nothing in this tile. The new state shows when a tile is built from a line
  // with the other `folded` value.
  fold->signal_clicked().connect(parts.toggleFold);
  header->pack_start(*fold, Gtk::PACK_SHRINK);
  header->pack_start(authorLink(parts.authorName, parts.openAuthor), Gtk::PACK_SHRINK);
  std::string meta = " • " + parts.age + " • " + parts.fullDate;
  if (parts.edited)
    meta += " • edited";
  auto* metaLabel = Gtk::make_managed<Gtk::Label>(meta);
  // Lets the label shrink and end in an ellipsis when the header is narrow, instead of forcing the
  // thread wider.
  metaLabel->set_ellipsize(Pango::ELLIPSIZE_END);
  metaLabel->set_xalign(0);
  ui::setWidgetCss(*metaLabel, "font-size: 12px; color: " + ui::palette::kTextGrey.css() + ";");
  header->pack_start(*metaLabel, Gtk::PACK_SHRINK);
  // The text is empty for a count of zero, so no label is added then. The count sits in the header
  // and therefore stays visible when the comment is folded.
  if (const std::string replies = directRepliesText(line.directReplies); !replies.empty()) {
    auto* count = Gtk::make_managed<Gtk::Label>(replies);
    ui::setWidgetCss(*count, "font-size: 12px; font-style: italic; color: " +
                                 ui::palette::kTextGrey.css() + ";");
    header->pack_start(*count, Gtk::PACK_SHRINK);
  }
  // With no actions there is no menu button at all, rather than one that opens an empty menu.
  // Packing from the end puts it at the far side of the header.
  if (!parts.actions.empty())
    header->pack_end(actionsMenu(parts.actions, 18, parts.act), Gtk::PACK_SHRINK);
  column->pack_start(*header, Gtk::PACK_SHRINK);

  // A folded comment doesn't build its body and controls, so unfolding needs a new tile.
  if (!line.folded) {
    AlmanixMarkdownBody::Args args;
    args.data = comment.content();
    args.styleSheet = commentStyle();
    args.onTapLink = parts.openLink;
    args.showChips = true;
    args.maxChips = 3;
    auto* body = Gtk::make_managed<AlmanixMarkdownBody>(almanix, std::move(args));
    body->markdown().setAccessibleName("Comment by " + parts.authorName);
    column->pack_start(*body, Gtk::PACK_SHRINK);
    auto* controls = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* votes = Gtk::make_managed<VoteButtons>(Gtk::ORIENTATION_HORIZONTAL, 18, parts.onVote);
    // A comment without a score shows 0.
    votes->show(parts.vote, comment.score().value_or(0));
    controls->pack_start(*votes, Gtk::PACK_SHRINK);
    // The stored depth decides here, not line.treeDepth, which only drives the indentation. A
    // stored depth of 2 still gets the button, 3 doesn't.
    if (offersReply(comment)) {
      auto* reply = Gtk::make_managed<Gtk::Button>();
      reply->set_relief(Gtk::RELIEF_NONE);
      auto* inner = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
      inner->pack_start(*Gtk::make_managed<ui::Icon>("reply", 16, ui::palette::kTeal),
                        Gtk::PACK_SHRINK);
      auto* word = Gtk::make_managed<Gtk::Label>("Reply");
      ui::setWidgetCss(*word, "color: " + ui::palette::kTealDark.css() + ";");
      inner->pack_start(*word, Gtk::PACK_SHRINK);
      reply->add(*inner);
      // Replaces the bare word "Reply" for screen readers, where several such buttons would sound
      // alike.
      ui::setAccessibleName(*reply, "Reply to " + parts.authorName);
      reply->signal_clicked().connect(parts.reply);
      controls->pack_start(*reply, Gtk::PACK_SHRINK);
    }
    column->pack_start(*controls, Gtk::PACK_SHRINK);
  }
  return indented(*column, line.treeDepth, false);
}

}  // namespace ov
