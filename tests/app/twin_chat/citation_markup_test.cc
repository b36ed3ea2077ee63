/*
 * Checks the rewriting of [[cite:id]] markers into numbered Markdown links, for a whole text and
 * for one that grows as it streams in. Numbers follow the first appearance of an id, and ids lists
 * them in that order, so link 1 belongs to ids[0]. The whole-text result is the reference that the
 * stream must match.
 */
#include "app/twin_chat/citation_markup.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

struct MarkupCase {
  const char* name;
  const char* text;
  const char* markdown;
  std::vector<std::string> ids;
};

TEST(CitationMarkupTest, RewritesMarkersIntoNumberedLinks) {
  const MarkupCase cases[] = {
      {"no markers",
       "Plain *answer*\n\nwith [a link](https://x.org).",
       "Plain *answer*\n\nwith [a link](https://x.org).",
       {}},
      {"repeated id keeps its number",
       "A[[cite:a1]] b [[cite:b2]] c[[cite:a1]].",
       "A [1](cite:a1) b [2](cite:b2) c [1](cite:a1).",
       {"a1", "b2"}},
      {"line breaks before a marker",
       "Text.\n\n[[cite:x]]\nmore",
       "Text. [1](cite:x)\nmore",
       {"x"}},
      {"empty id is no marker", "a [[cite:]] b", "a [[cite:]] b", {}},
      {"bracket inside the id is no marker", "a [[cite:x]y]] b", "a [[cite:x]y]] b", {}},
      {"id kept as written", "a[[cite:rs 12]]", "a [1](cite:rs 12)", {"rs 12"}},
  };
  for (const MarkupCase& c : cases) {
    // White space before a marker shrinks to one space, and a space is added where there was none:
    // both "A[[cite:a1]]" and "A [[cite:a1]]" give "A [1](cite:a1)".
    CitationMarkup markup = CitationMarkup::from(c.text);
    EXPECT_EQ(markup.markdown, c.markdown) << c.name;
    EXPECT_EQ(markup.ids, c.ids) << c.name;
  }
}

TEST(CitationMarkupTest, AStreamedTextIsRewrittenAsTheWholeTextAtEveryByte) {
  const char* const texts[] = {
      "A[[cite:a1]] b [[cite:b2]] c[[cite:a1]].",
      "Text.\n\n[[cite:x]]\nmore  \n\t [[cite:y]][[cite:x]]",
      "a [[cite:]] b [[cite:x]y]] c [[cite:rs 12]] [[ [[cite:z",
      "Bracket [not a marker] [[c [[ci [[cite:q\nw]] end [[cite:ü]] ✓ ",
      "[[cite:a]]]] [[cite:b]",
  };
  for (const char* text : texts) {
    const std::string whole = text;
    // One stream serves all prefixes of a text, so whatever it keeps from one update to the next
    // is tested too.
    CitationMarkupStream stream;
    // Stops at every byte, so some prefixes end inside a marker or between the two bytes of "ü".
    for (std::size_t end = 0; end <= whole.size(); ++end) {
      const CitationMarkup expected = CitationMarkup::from(whole.substr(0, end));
      const CitationMarkup& streamed = stream.update(whole.substr(0, end));
      ASSERT_EQ(streamed.markdown, expected.markdown) << "after " << end << " bytes of " << text;
      ASSERT_EQ(streamed.ids, expected.ids) << "after " << end << " bytes of " << text;
    }
  }
}

TEST(CitationMarkupTest, AStreamThatStartsOverForgetsItsIds) {
  CitationMarkupStream stream;
  stream.update("One[[cite:a]] two[[cite:b]]");
  // This text does not extend the previous one, so numbering starts again: "b" was 2 and is now 1.
  const CitationMarkup& again = stream.update("Other[[cite:b]]");
  EXPECT_EQ(again.markdown, "Other [1](cite:b)");
  EXPECT_EQ(again.ids, std::vector<std::string>{"b"});
}

TEST(CitationMarkupTest, LinkTargetsNameTheirCitation) {
  EXPECT_EQ(citationIdOfLink("cite:depression_rs1"), "depression_rs1");
  // Any target without the "cite:" prefix gives an empty id, which marks it as an ordinary link.
  EXPECT_EQ(citationIdOfLink("https://example.com"), "");
  EXPECT_EQ(citationIdOfLink(""), "");
}

}  // namespace
}  // namespace ov
