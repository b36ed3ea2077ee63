#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ov::ui {

// A Markdown text (CommonMark with the GitHub tables, strike-through and autolinks) laid out as
// one plain text with styled ranges, ready for a text view. Raw HTML is shown as written, never
// interpreted. Offsets are bytes of text.
class MarkdownDocument {
 public:
  enum class Style {
    strong,
    emphasis,
    strikethrough,
    code,       // inline code
    codeBlock,  // a fenced or indented code block
    heading,    // value: level 1..6
    link,       // value: index into links()
    image,      // the alt text of an image; value: index into links()
    quote,      // value: nesting depth
    listItem,   // value: nesting depth
    tableHeader,
  };
  struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
    Style style = Style::strong;
    int value = 0;
  };
  struct Link {
    std::string text;
    std::string destination;
    std::string title;
  };

  static MarkdownDocument parse(std::string_view markdown);

  const std::string& text() const { return text_; }
  const std::vector<Span>& spans() const { return spans_; }
  const std::vector<Link>& links() const { return links_; }
  // The text of every span of a style, in order (tests, element builders).
  std::vector<std::string> textsOf(Style style) const;
  // Lays `next` out after this document as one parse of both Markdown texts, the second starting
  // a new block, would: a blank line between non-empty texts, spans and links moved along.
  void append(const MarkdownDocument& next);

 private:
  std::string text_;
  std::vector<Span> spans_;
  std::vector<Link> links_;
};

}  // namespace ov::ui
