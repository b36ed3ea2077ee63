/*
 * Pins two text functions that need no widgets or services: one folds runs of blanks, the other
 * returns nothing for an acceptable forum name or the message to show for a refused one. The name
 * check runs from a table of name, own e-mail prefix and expected message, so a new rule can be
 * covered by adding a row.
 */
#include "app/forums/terms/forum_name_rules.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

constexpr const char* kStartWithALetter =
    "Start with a letter; use only letters, numbers, spaces, dots, dashes and underscores";

TEST(ForumNameRulesTest, CollapsesWhiteSpace) {
  EXPECT_EQ(collapseWhiteSpace("  Methyl \t  Maven \n"), "Methyl Maven");
  // Two no-break spaces in a row become one plain space, so blanks outside ASCII are folded as
  // well.
  EXPECT_EQ(collapseWhiteSpace("a\u00A0\u00A0b"), "a b");
  EXPECT_EQ(collapseWhiteSpace("   "), "");
  // Letters outside ASCII pass through unchanged here, although the name check refuses them.
  EXPECT_EQ(collapseWhiteSpace("Zoë"), "Zoë");
}

TEST(ForumNameRulesTest, ChecksLengthAndCharactersButAcceptsTheOwnEmailPrefix) {
  struct Case {
    std::string name;
    std::optional<std::string> prefix;
    std::optional<std::string> error;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {"MethylMaven", none, none},
      {"Ann", none, none},
      {"Al", none, "Use 3 to 30 characters"},
      {"   ", none, "Use 3 to 30 characters"},
      {std::string(30, 'a'), none, none},
      {std::string(31, 'a'), none, "Use 3 to 30 characters"},
      {"1abc", none, kStartWithALetter},
      {"_abc", none, kStartWithALetter},
      {"Zoë Smith", none, kStartWithALetter},
      {"ann@home", none, kStartWithALetter},
      {"J. Doe_the-3rd", none, none},
      // Two words with many blanks count with one blank: 30 units, accepted.
      {std::string(14, 'a') + "      " + std::string(15, 'b'), none, none},
      {std::string(15, 'a') + "      " + std::string(15, 'b'), none, "Use 3 to 30 characters"},
      // The own e-mail prefix passes whatever it holds; case and outer blanks do not matter.
      {"jo", "jo", none},
      {" JO ", "jo", none},
      {"1abc", "1abc", none},
      {"a+b", "a+b", none},
      {std::string(40, 'x'), std::string(40, 'x'), none},
      {"jo", "joe", "Use 3 to 30 characters"},
      {"", "", "Use 3 to 30 characters"},
  };
  for (const Case& c : cases) {
    // The quotes make blank names and outer blanks visible when a row fails.
    SCOPED_TRACE("'" + c.name + "'");
    EXPECT_EQ(validateForumName(c.name, c.prefix), c.error);
  }
}

}  // namespace
}  // namespace ov
