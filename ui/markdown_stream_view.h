#pragma once

#include <gtkmm/box.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/markdown_stream.h"
#include "ui/markdown_view.h"

namespace ov::ui {

// Markdown that may grow at its end while it is shown (a streamed answer), in read-only text
// views stacked in a column. A new text lays out again only from the first block that changed,
// and the text is cut at block ends into views of about kPageBytes each, so that no one view
// grows near the window system's limit of 32767 pixels of height.
class MarkdownStreamView : public Gtk::Box {
 public:
  static constexpr std::size_t kPageBytes = 4096;

  explicit MarkdownStreamView(MarkdownStyle style = {});

  void setMarkdown(std::string_view markdown);
  void setStyle(MarkdownStyle style);
  void setLinkHandler(MarkdownView::LinkHandler handler);
  // What a screen reader calls each of the text views.
  void setAccessibleName(const std::string& name);

  const MarkdownStream& stream() const { return stream_; }
  const std::vector<MarkdownView*>& pages() const { return views_; }
  // The shown text of every view, as one layout of the whole text.
  std::string text() const;

 private:
  struct Page {
    std::size_t firstBlock = 0;
    // The length of the page's text after each of its blocks.
    std::vector<std::size_t> ends;
  };
  MarkdownView& addView();
  void layOutFrom(std::size_t changedBlock);

  MarkdownStyle style_;
  MarkdownStream stream_;
  MarkdownView::LinkHandler onLink_;
  std::string accessibleName_;
  std::vector<Page> layout_;
  std::vector<MarkdownView*> views_;
};

}  // namespace ov::ui
