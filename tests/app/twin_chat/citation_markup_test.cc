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
    CitationMarkup markup = CitationMarkup::from(c.text);
    EXPECT_EQ(markup.markdown, c.markdown) << c.name;
    EXPECT_EQ(markup.ids, c.ids) << c.name;
  }
}

TEST(CitationMarkupTest, LinkTargetsNameTheirCitation) {
  EXPECT_EQ(citationIdOfLink("cite:depression_rs1"), "depression_rs1");
  EXPECT_EQ(citationIdOfLink("https://example.com"), "");
  EXPECT_EQ(citationIdOfLink(""), "");
}

}  // namespace
}  // namespace ov
