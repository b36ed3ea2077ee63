// The terms the screen shows and whose digest the acceptance sends.
#include <gtest/gtest.h>

#include "app/forums/model/forum_terms_text.h"
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"

namespace ov {
namespace {

std::string sha256Hex(std::string_view text) {
  return crypto::hexEncode(crypto::sha256(crypto::asBytes(text)));
}

TEST(ForumTermsDigestTest, NineParagraphsEndingInOneLineBreakNamingTheHost) {
  const std::string text = forumTermsText("www.orvanta.example");
  EXPECT_EQ(text.rfind("Before you take part, please read and accept these terms.\n\n", 0), 0u);
  EXPECT_NE(text.find("mirrored on www.orvanta.example in read-only form"), std::string::npos);
  EXPECT_NE(text.find("as \"[deleted]\" so replies keep their place.\n"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_NE(text[text.size() - 2], '\n');
  std::size_t gaps = 0;
  for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2))
    ++gaps;
  EXPECT_EQ(gaps, 8u);
  EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
}

TEST(ForumTermsDigestTest, TheDigestOfTheTermsAsShownIsFixed) {
  // Worked out with Python's hashlib from the nine paragraphs written out by hand, joined by
  // empty lines and ending in one line break: a changed character changes it.
  EXPECT_EQ(sha256Hex(forumTermsText("www.orvanta.example")),
            "e3ea8a9d0e90b6760c6915562f3293485537773923eec769c5d9cd5279a08de3");
  EXPECT_NE(sha256Hex(forumTermsText("forum.orvanta.example")),
            sha256Hex(forumTermsText("www.orvanta.example")));
}

}  // namespace
}  // namespace ov
