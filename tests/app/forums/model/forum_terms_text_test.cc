/*
 * Checks the shape of the forum terms: the opening sentence, the host set into the text, the
 * number of paragraphs and the single line break at the end.
 */
#include "app/forums/model/forum_terms_text.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(ForumTermsTextTest, NineParagraphsWithTheHostAndOneFinalLineBreak) {
  const std::string text = forumTermsText("www.example.org");
  EXPECT_EQ(text.rfind("Before you take part, please read and accept these terms.\n\n", 0), 0u);
  EXPECT_NE(text.find("Forum posts may be mirrored on www.example.org in read-only form"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("as \"[deleted]\" so replies keep their place.\n"));
  EXPECT_FALSE(text.ends_with("\n\n"));
  std::size_t breaks = 0;
  // Searching on from at + 2 counts each blank line once. Nine paragraphs have eight gaps between
  // them, and the final single line break adds none.
  for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2))
    ++breaks;
  EXPECT_EQ(breaks, 8u);
  EXPECT_NE(forumTermsText("other.example"), text);
}

}  // namespace
}  // namespace ov
