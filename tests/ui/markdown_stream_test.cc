// A streamed Markdown text laid out block by block: at every step the joined layout is the layout
// of one parse of the text so far, and blocks that are closed are kept.
#include "ui/markdown_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::ui {
namespace {

// Empty spans draw nothing; where one sits between blocks does not matter.
std::vector<MarkdownDocument::Span> drawnSpans(const MarkdownDocument& document) {
  std::vector<MarkdownDocument::Span> spans;
  for (const MarkdownDocument::Span& span : document.spans()) {
    if (span.begin < span.end)
      spans.push_back(span);
  }
  return spans;
}

::testing::AssertionResult sameLayout(const MarkdownDocument& streamed,
                                      const MarkdownDocument& whole) {
  if (streamed.text() != whole.text()) {
    return ::testing::AssertionFailure()
           << "text\n[" << streamed.text() << "]\nwhole\n[" << whole.text() << "]";
  }
  const auto a = drawnSpans(streamed);
  const auto b = drawnSpans(whole);
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " spans, whole " << b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].begin != b[i].begin || a[i].end != b[i].end || a[i].style != b[i].style ||
        a[i].value != b[i].value)
      return ::testing::AssertionFailure() << "span " << i << " differs";
  }
  if (streamed.links().size() != whole.links().size())
    return ::testing::AssertionFailure() << "links differ in number";
  for (std::size_t i = 0; i < streamed.links().size(); ++i) {
    const auto& x = streamed.links()[i];
    const auto& y = whole.links()[i];
    if (x.text != y.text || x.destination != y.destination || x.title != y.title)
      return ::testing::AssertionFailure() << "link " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

const char* const kAnswer =
    "# Your results\n"
    "\n"
    "Your depression report lists **two results** [1](cite:dep_htr2a) that matter.\n"
    "Setext heading\n"
    "---\n"
    "\n"
    "- **HTR2A**: one copy [2](cite:dse)\n"
    "- CYP2C19: *slower* breakdown\n"
    "\n"
    "- a loose item after a blank line\n"
    "  with a lazy second line\n"
    "\n"
    "    indented code\n"
    "\n"
    "    after a blank line\n"
    "\n"
    "1. first\n"
    "2. second\n"
    "   > a quote in an item\n"
    "\n"
    "2\n"
    "\n"
    "> A quote\n"
    "still the quote\n"
    "\n"
    "> another quote\n"
    "\n"
    "```text\n"
    "code with a blank line\n"
    "\n"
    "# not a heading\n"
    "```\n"
    "\n"
    "| Gene | Result |\n"
    "|------|--------|\n"
    "| MTHFR | two copies |\n"
    "| MTR | one copy |\n"
    "\n"
    "<!-- a comment\n"
    "\n"
    "over blank lines -->\n"
    "\n"
    "<div>\n"
    "html\n"
    "</div>\n"
    "\n"
    "***\n"
    "Visit https://www.orvanta.example or ~~not~~ `code`, ünïcödé ✓.\n"
    "para\n"
    "#x\n"
    "\n"
    "* bullet\n"
    "\n"
    "+ another list\n";

const char* const kCrlf =
    "First paragraph\r\n\r\nSecond **bold**\r\n\r\n- item\r\n\r\n- item two\r\rThird\rline\r\n";

const char* const kFences =
    "Intro\n\n- item\n  ```\n  code\n     ```\n\npara\n\n```\ncode2\n\nmore code2\n```\n\nend\n";

class MarkdownStreamEveryStep : public ::testing::TestWithParam<const char*> {};

TEST_P(MarkdownStreamEveryStep, EveryPrefixLaysOutAsTheWholeText) {
  const std::string text = GetParam();
  MarkdownStream stream;
  std::size_t mostBlocks = 0;
  for (std::size_t end = 0; end <= text.size(); ++end) {
    const std::string prefix = text.substr(0, end);
    stream.set(prefix);
    ASSERT_TRUE(sameLayout(stream.document(), MarkdownDocument::parse(prefix)))
        << "after " << end << " bytes: [" << prefix << "]";
    mostBlocks = std::max(mostBlocks, stream.blocks().size());
  }
  EXPECT_GT(mostBlocks, 2u) << "the text is laid out in blocks";
}

INSTANTIATE_TEST_SUITE_P(Texts, MarkdownStreamEveryStep,
                         ::testing::Values(kAnswer, kCrlf, kFences));

TEST(MarkdownStreamTest, PiecesAtSplitPointsKeepClosedBlocks) {
  const std::string text = kAnswer;
  // Each piece ends right after its text (the first place it occurs after the previous cut).
  const std::vector<std::vector<std::string>> cases = {
      {"# Your", " results\n", "\n", "Your depression"},
      {"**two", " results**", "that matter.\n", "Setext heading\n-", "--\n"},
      {"- **HTR2A**", "\n\n", "- a loose", "\n\n", "    indented code\n\n", "    after"},
      {"1. first\n", "2. sec", "> a quote in an item\n\n", "2", "\n", "\n>"},
      {"```text\n", "code with a blank line\n\n", "# not a heading\n", "```", "\n\n|"},
      {"| Gene |", "|------|--------|\n", "| MTR | one copy |\n\n", "<!-- a comment\n\n",
       "over blank lines -->", "\n\n<div>\n"},
      {"***\n", "ünï", "cödé", "para\n#", "x\n", "\n* bullet\n\n", "+ another list\n"},
  };
  for (const auto& cuts : cases) {
    MarkdownStream stream;
    std::size_t at = 0;
    for (const std::string& cut : cuts) {
      const std::size_t found = text.find(cut, at);
      ASSERT_NE(found, std::string::npos) << cut;
      at = found + cut.size();
      const std::string prefix = text.substr(0, at);
      std::vector<std::string> keptTexts;
      for (const auto& block : stream.blocks())
        keptTexts.push_back(block.document.text());
      const std::size_t changed = stream.set(prefix);
      EXPECT_LE(changed, keptTexts.size());
      for (std::size_t i = 0; i < changed; ++i)
        EXPECT_EQ(stream.blocks()[i].document.text(), keptTexts[i]) << "block " << i;
      EXPECT_TRUE(sameLayout(stream.document(), MarkdownDocument::parse(prefix)))
          << "cut after [" << cut << "]";
    }
    stream.set(text);
    EXPECT_TRUE(sameLayout(stream.document(), MarkdownDocument::parse(text)));
  }
}

TEST(MarkdownStreamTest, AppendingLaysOutOnlyTheOpenEnd) {
  MarkdownStream stream;
  std::string text;
  for (int i = 0; i < 50; ++i) {
    const std::size_t blocksBefore = stream.blocks().size();
    text += "Paragraph " + std::to_string(i) + " with a **word**.\n\n";
    const std::size_t changed = stream.set(text);
    // Only the last block (or the one before it, closed now) is laid out again.
    EXPECT_GE(changed + 2, blocksBefore) << i;
  }
  EXPECT_GE(stream.blocks().size(), 49u);
  EXPECT_TRUE(sameLayout(stream.document(), MarkdownDocument::parse(text)));
}

TEST(MarkdownStreamTest, ALinkDefinitionLaysOutEverythingAgain) {
  MarkdownStream stream;
  const std::string start = "See [the page].\n\nMore text.\n\nAnd more.\n\n";
  stream.set(start);
  ASSERT_GT(stream.blocks().size(), 1u);
  const std::string defined = start + "[the page]: https://www.orvanta.example\n";
  EXPECT_EQ(stream.set(defined), 0u);
  EXPECT_TRUE(sameLayout(stream.document(), MarkdownDocument::parse(defined)));
  ASSERT_EQ(stream.document().links().size(), 1u);
  EXPECT_EQ(stream.document().links()[0].destination, "https://www.orvanta.example");
}

TEST(MarkdownStreamTest, ATextThatChangesInsteadOfGrowingIsLaidOutFromTheChange) {
  MarkdownStream stream;
  // "Three." is not closed while the line after it is still arriving.
  stream.set("One.\n\nTwo.\n\nThree.\n\nFour  ");
  ASSERT_EQ(stream.blocks().size(), 3u);
  const std::string changedText = "One.\n\nTwo.\n\nThree.\n\nFour [1](cite:a)";
  EXPECT_EQ(stream.set(changedText), 2u);
  EXPECT_TRUE(sameLayout(stream.document(), MarkdownDocument::parse(changedText)));
  EXPECT_EQ(stream.set("Other"), 0u);
  EXPECT_EQ(stream.document().text(), "Other");
  stream.set("");
  EXPECT_TRUE(stream.blocks().empty());
}

}  // namespace
}  // namespace ov::ui
