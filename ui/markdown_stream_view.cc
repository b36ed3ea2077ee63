/*
 * Shows a growing Markdown text as a column of text views, each holding a run of whole blocks.
 * setMarkdown feeds the stream and learns the first changed block; layOutFrom then drops the pages
 * after the one with that block, refills that page and adds more as needed. layout_ and views_
 * match entry for entry, so a page must be added to or dropped from both.
 */
#include "ui/markdown_stream_view.h"

#include "ui/accessible.h"
#include "ui/discard_child.h"

namespace ov::ui {

MarkdownStreamView::MarkdownStreamView(MarkdownStyle style)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), style_(std::move(style)) {
  set_valign(Gtk::ALIGN_START);
  // layOutFrom takes the last page and view without asking, so one of each exists from the start.
  layout_.push_back({});
  addView();
}

MarkdownView& MarkdownStreamView::addView() {
  auto* view = Gtk::make_managed<MarkdownView>(style_);
  view->setLinkHandler([this](const MarkdownDocument::Link& link) {
    if (onLink_)
      onLink_(link);
  });
  if (!accessibleName_.empty())
    ui::setAccessibleName(*view, accessibleName_);
  pack_start(*view, Gtk::PACK_SHRINK);
  view->show();
  views_.push_back(view);
  return *view;
}

void MarkdownStreamView::setMarkdown(std::string_view markdown) {
  const std::size_t changed = stream_.set(markdown);
  // For an unchanged text the stream answers its block count and nothing is done; an empty text
  // has no blocks, yet the old page must be cleared.
  if (changed < stream_.blocks().size() || stream_.blocks().empty())
    layOutFrom(changed);
}

void MarkdownStreamView::setStyle(MarkdownStyle style) {
  style_ = std::move(style);
  for (MarkdownView* view : views_)
    view->setStyle(style_);
}

void MarkdownStreamView::setLinkHandler(MarkdownView::LinkHandler handler) {
  onLink_ = std::move(handler);
}

void MarkdownStreamView::setAccessibleName(const std::string& name) {
  accessibleName_ = name;
  for (MarkdownView* view : views_)
    ui::setAccessibleName(*view, name);
}

std::string MarkdownStreamView::text() const {
  std::string all;
  for (const MarkdownView* view : views_) {
    const std::string& page = view->document().text();
    if (!all.empty() && !page.empty())
      all += "\n\n";
    all += page;
  }
  return all;
}

void MarkdownStreamView::layOutFrom(std::size_t changedBlock) {
  const std::vector<MarkdownStream::Block>& blocks = stream_.blocks();
  // The page that holds the first changed block; the pages after it are laid out again.
  std::size_t page = layout_.size() - 1;
  while (page > 0 && layout_[page].firstBlock > changedBlock)
    --page;
  while (layout_.size() > page + 1) {
    layout_.pop_back();
    ui::discardChild(*this, *views_.back());
    views_.pop_back();
  }
  Page& first = layout_.back();
  // If the page starts at block 5 and block 7 changed, two blocks are kept: ends 100, 250, 400
  // become 100, 250, and keepBytes is 250.
  const std::size_t kept =
      std::min(changedBlock - std::min(changedBlock, first.firstBlock), first.ends.size());
  first.ends.resize(kept);
  std::size_t keepBytes = kept > 0 ? first.ends.back() : 0;
  std::size_t next = first.firstBlock + kept;
  for (;;) {
    Page& current = layout_.back();
    std::size_t length = current.ends.empty() ? 0 : current.ends.back();
    // A full page takes no more blocks; the block that filled it is closed once another follows.
    while (next < blocks.size() && (current.ends.empty() || length < kPageBytes)) {
      // The 2 counts the blank line that append puts between non-empty texts; keepBytes is right
      // only if these lengths match the joined text. Blocks are not cut: at 4000 bytes, one of
      // 1000 brings the page to 5002 and fills it.
      const std::size_t size = blocks[next].document.text().size();
      length += (length > 0 && size > 0 ? 2 : 0) + size;
      current.ends.push_back(length);
      ++next;
    }
    MarkdownDocument document;
    for (std::size_t i = current.firstBlock; i < current.firstBlock + current.ends.size(); ++i)
      document.append(blocks[i].document);
    views_.back()->setDocument(std::move(document), keepBytes);
    if (next >= blocks.size())
      break;
    // This may move the pages in memory, so current is taken anew each round.
    layout_.push_back({next, {}});
    addView();
    keepBytes = 0;
  }
}

}  // namespace ov::ui
