#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"
#include "ui/markdown_document.h"
#include "ui/markdown_view.h"

namespace ov::ui {
namespace {

using Style = MarkdownDocument::Style;
using Texts = std::vector<std::string>;

TEST(MarkdownDocumentTest, InlineStyles) {
  const MarkdownDocument doc = MarkdownDocument::parse(
      "Take **Zinc** and *Iron*, not ~~Copper~~ or `code`;\nsee [the page](https://x.example "
      "\"T\").");
  EXPECT_EQ(doc.text(), "Take Zinc and Iron, not Copper or code; see the page.");
  EXPECT_EQ(doc.textsOf(Style::strong), Texts{"Zinc"});
  EXPECT_EQ(doc.textsOf(Style::emphasis), Texts{"Iron"});
  EXPECT_EQ(doc.textsOf(Style::strikethrough), Texts{"Copper"});
  EXPECT_EQ(doc.textsOf(Style::code), Texts{"code"});
  ASSERT_EQ(doc.links().size(), 1u);
  EXPECT_EQ(doc.links()[0].text, "the page");
  EXPECT_EQ(doc.links()[0].destination, "https://x.example");
  EXPECT_EQ(doc.links()[0].title, "T");
}

TEST(MarkdownDocumentTest, BlocksListsTablesAndRawHtml) {
  const MarkdownDocument doc = MarkdownDocument::parse(
      "# Title\n\nPara one.\n\n- a\n- b\n\n1. x\n2. y\n\n```\nint x;\n```\n\n"
      "| h1 | h2 |\n|---|---|\n| c1 | c2 |\n\n<b>raw</b> www.orvanta.example\n\n![alt "
      "text](p.png)");
  EXPECT_EQ(doc.textsOf(Style::heading), Texts{"Title"});
  EXPECT_EQ(doc.textsOf(Style::codeBlock), Texts{"int x;"});
  EXPECT_EQ(doc.textsOf(Style::listItem), (Texts{"\u2022 a", "\u2022 b", "1. x", "2. y"}));
  EXPECT_EQ(doc.textsOf(Style::tableHeader), Texts{"h1\th2"});
  EXPECT_NE(doc.text().find("c1\tc2"), std::string::npos);
  EXPECT_NE(doc.text().find("<b>raw</b>"), std::string::npos) << "raw HTML shown as written";
  EXPECT_EQ(doc.textsOf(Style::image), Texts{"alt text"});
  ASSERT_EQ(doc.links().size(), 2u);
  EXPECT_EQ(doc.links()[0].destination, "http://www.orvanta.example") << "autolink";
  EXPECT_EQ(doc.text().substr(0, 18), "Title\n\nPara one.\n\n");
}

TEST(MarkdownViewTest, TappingALinkRunsTheHandlerAndSelectionWorks) {
  test::UiHarness ui(600, 300);
  MarkdownView view;
  std::vector<std::string> opened;
  view.setLinkHandler(
      [&](const MarkdownDocument::Link& link) { opened.push_back(link.destination); });
  view.setMarkdown("[Open](https://a.example) then **plain** text");
  ui.show(view);
  ui.settle();
  Gdk::Rectangle rect;
  view.get_iter_location(view.get_buffer()->get_iter_at_offset(1), rect);
  int x = 0;
  int y = 0;
  view.buffer_to_window_coords(Gtk::TEXT_WINDOW_WIDGET, rect.get_x() + 2,
                               rect.get_y() + rect.get_height() / 2, x, y);
  ASSERT_TRUE(ui.clickAt(view, x, y));
  ui.settle();
  EXPECT_EQ(opened, Texts{"https://a.example"});

  EXPECT_FALSE(view.activateLinkAt(10)) << "plain text is no link";
  view.get_buffer()->place_cursor(view.get_buffer()->get_iter_at_offset(2));
  view.grab_focus();
  ui.pressKey(GDK_KEY_Return);
  EXPECT_EQ(opened.size(), 2u) << "Enter opens the link at the caret";

  view.get_buffer()->select_range(view.get_buffer()->begin(), view.get_buffer()->end());
  EXPECT_TRUE(view.get_buffer()->get_has_selection());
  EXPECT_EQ(std::string(view.get_buffer()->get_text()), "Open then plain text");
}

}  // namespace
}  // namespace ov::ui
