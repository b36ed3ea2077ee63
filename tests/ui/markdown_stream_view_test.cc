// A streamed Markdown text in text views: pages cut at block ends, earlier pages left alone as the
// text grows, buffer contents with their styles and links as one layout of the whole text.
#include "ui/markdown_stream_view.h"

#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

std::string paragraph(int i) {
  return "Paragraph " + std::to_string(i) + " says **something** with a [link " +
         std::to_string(i) + "](cite:c" + std::to_string(i) +
         ") and enough words to make the line wrap in a narrow column of text.\n\n";
}

TEST(MarkdownStreamViewTest, ALongStreamIsCutIntoPagesThatStayPut) {
  test::UiHarness ui(500, 400);
  MarkdownStreamView view;
  std::vector<std::string> opened;
  view.setLinkHandler(
      [&](const MarkdownDocument::Link& link) { opened.push_back(link.destination); });
  view.setAccessibleName("Answer");
  ui.show(view);
  std::string text;
  MarkdownView* firstPage = nullptr;
  std::string firstPageText;
  for (int i = 0; i < 120; ++i) {
    // Word by word, as an answer streams in.
    const std::string piece = paragraph(i);
    for (std::size_t at = 0; at < piece.size(); at += 7) {
      text += piece.substr(at, 7);
      view.setMarkdown(text);
    }
    if (view.pages().size() == 2 && !firstPage) {
      firstPage = view.pages()[0];
      firstPageText = firstPage->get_buffer()->get_text();
    }
  }
  ui.settle();
  const MarkdownDocument whole = MarkdownDocument::parse(text);
  EXPECT_EQ(view.text(), whole.text());
  ASSERT_GT(view.pages().size(), 3u);
  ASSERT_NE(firstPage, nullptr);
  EXPECT_EQ(view.pages()[0], firstPage) << "the first page is the same view";
  EXPECT_EQ(std::string(firstPage->get_buffer()->get_text()), firstPageText)
      << "and was not laid out again";
  std::string buffers;
  for (MarkdownView* page : view.pages()) {
    const std::string shown = page->get_buffer()->get_text();
    EXPECT_LE(shown.size(), MarkdownStreamView::kPageBytes + paragraph(999).size());
    EXPECT_EQ(page->get_accessible()->get_name(), "Answer");
    buffers += (buffers.empty() ? "" : "\n\n") + shown;
  }
  EXPECT_EQ(buffers, whole.text());

  // The links of a later page are styled and lead to their own targets.
  MarkdownView& last = *view.pages().back();
  const std::string shown = last.get_buffer()->get_text();
  const std::size_t link = shown.rfind("link 119");
  ASSERT_NE(link, std::string::npos);
  const int offset = static_cast<int>(g_utf8_pointer_to_offset(shown.data(), shown.data() + link));
  auto iter = last.get_buffer()->get_iter_at_offset(offset + 1);
  EXPECT_TRUE(iter.has_tag(last.get_buffer()->get_tag_table()->lookup("link")));
  EXPECT_TRUE(last.activateLinkAt(offset + 1));
  EXPECT_EQ(opened, std::vector<std::string>{"cite:c119"});
  auto strong = last.get_buffer()->get_iter_at_offset(static_cast<int>(
      g_utf8_pointer_to_offset(shown.data(), shown.data() + shown.rfind("something"))));
  EXPECT_TRUE(strong.has_tag(last.get_buffer()->get_tag_table()->lookup("strong")));
  EXPECT_FALSE(last.activateLinkAt(0)) << "plain text is no link";

  // A text that starts over replaces every page.
  view.setMarkdown("Short.");
  EXPECT_EQ(view.pages().size(), 1u);
  EXPECT_EQ(view.text(), "Short.");
}

}  // namespace
}  // namespace ov::ui
