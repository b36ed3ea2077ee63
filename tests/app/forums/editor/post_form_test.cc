/*
 * Checks the rules of the post form apart from the screen: which titles and contents are accepted,
 * how a typed tag is cleaned up or refused, and which markers the toolbar offers. The functions
 * work on plain values, so the tests compare results directly.
 */
#include "app/forums/editor/post_form.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(PostFormTest, ChecksTitleAndContent) {
  struct Case {
    std::string title;
    std::string content;
    std::optional<std::string> titleError;
    std::optional<std::string> contentError;
  };
  const std::string title200(200, 'x');
  std::string emoji100;
  for (int i = 0; i < 100; ++i)
    emoji100 += "😀";  // 200 UTF-16 units
  // The limit applies to the trimmed title, so 200 letters with two blanks on either side still
  // pass. It counts UTF-16 units: 100 emoji make 200 and pass, one more letter makes 201 and
  // fails.
  const Case cases[] = {
      {"A title", "Some text", std::nullopt, std::nullopt},
      {"   ", "Some text", "Title is required", std::nullopt},
      {"", " \n\t ", "Title is required", "Content is required"},
      {title200, "x", std::nullopt, std::nullopt},
      {"  " + title200 + "  ", "x", std::nullopt, std::nullopt},
      {title200 + "y", "x", "Title must be 200 characters or less", std::nullopt},
      {emoji100, "x", std::nullopt, std::nullopt},
      {emoji100 + "a", "x", "Title must be 200 characters or less", std::nullopt},
      {"ok", "", std::nullopt, "Content is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + " / " + c.content);
    const PostFormErrors errors = validatePostForm(c.title, c.content);
    EXPECT_EQ(errors.title, c.titleError);
    EXPECT_EQ(errors.content, c.contentError);
    EXPECT_EQ(errors.ok(), !c.titleError && !c.contentError);
  }
}

// No value means that nothing is to be added. Cleaning comes before the comparison, so " MTHFR "
// counts as a repeat of "mthfr", and lower case covers accented letters too.
TEST(PostFormTest, TagsAreTrimmedLowerCaseUniqueAndAtMostFive) {
  std::vector<std::string> tags;
  EXPECT_EQ(tagToAdd(tags, "  MTHFR Gene "), "mthfr gene");
  EXPECT_EQ(tagToAdd(tags, "ÉTÉ"), "été");
  EXPECT_EQ(tagToAdd(tags, "   "), std::nullopt);
  tags = {"mthfr"};
  EXPECT_EQ(tagToAdd(tags, " MTHFR "), std::nullopt);
  // Four tags leave room for one more; once the fifth is in, a new tag is refused.
  tags = {"a", "b", "c", "d"};
  EXPECT_EQ(tagToAdd(tags, "e"), "e");
  tags.push_back("e");
  EXPECT_EQ(tagToAdd(tags, "f"), std::nullopt);
}

TEST(PostFormTest, ToolbarHasFourGroupsOfMarkers) {
  const auto groups = markdownToolbarGroups();
  ASSERT_EQ(groups.size(), 4u);
  std::vector<std::string> tooltips;
  for (const auto& group : groups)
    for (const MarkdownButton& button : group)
      tooltips.push_back(button.tooltip);
  EXPECT_EQ(tooltips, (std::vector<std::string>{
                          "Bold", "Italic", "Strikethrough", "Heading 1", "Heading 2", "Heading 3",
                          "Bullet list", "Numbered list", "Link", "Code", "Code block", "Quote"}));
  // With 3, 3 and 2 here, the last group holds the remaining 4 of the 12 buttons, which makes
  // index 0 there the link and index 2 the code block.
  EXPECT_EQ(groups[0].size(), 3u);
  EXPECT_EQ(groups[1].size(), 3u);
  EXPECT_EQ(groups[2].size(), 2u);
  EXPECT_STREQ(groups[2][0].prefix, "\n- ");
  EXPECT_STREQ(groups[3][0].suffix, "](url)");
  EXPECT_STREQ(groups[3][2].prefix, "\n```\n");
  EXPECT_STREQ(groups[3][2].suffix, "\n```\n");
}

}  // namespace
}  // namespace ov
