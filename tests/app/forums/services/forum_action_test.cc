/*
 * Checks the GraphQL mutation text built from an action name and a JSON object of variables.
 * Variable names and the action become part of the text, so unknown or malformed ones must throw,
 * while values stay out of it. The type table decides which names are accepted.
 */
#include "app/forums/services/forum_action.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ov {
namespace {

using json::Json;

TEST(ForumActionTest, DeclaresAndPassesEachVariableInTheMapsOrder) {
  // Keys must come out in insertion order, targetType before targetId before content; sorted keys
  // would put content first and change the text.
  Json variables = Json::object();
  variables["targetType"] = "POST";
  variables["targetId"] = "p1";
  variables["content"] = "text";
  EXPECT_EQ(forumActionDocument("editForumContent", variables),
            "mutation ForumAction($targetType: String!, $targetId: ID!, $content: String) { "
            "editForumContent(targetType: $targetType, targetId: $targetId, content: $content) "
            "{ success id alreadyReported } }");
}

TEST(ForumActionTest, EveryVariableOfTheTableHasItsType) {
  const struct {
    const char* name;
    const char* type;
  } table[] = {
      {"targetType", "String!"},    {"targetId", "ID!"},         {"postId", "ID!"},
      {"category", "String!"},      {"title", "String"},         {"content", "String"},
      {"tags", "[String]"},         {"reason", "String"},        {"displayName", "String!"},
      {"policyVersion", "String!"}, {"ageConfirmed", "Boolean"}, {"termsHash", "String"},
      {"appVersion", "String"},     {"platform", "String"},      {"nameOnly", "Boolean"},
  };
  for (const auto& row : table)
    EXPECT_EQ(forumActionVariableType(row.name), row.type) << row.name;
  // A name outside the table yields an empty result, and that is why the isPinned case in the next
  // test throws.
  EXPECT_FALSE(forumActionVariableType("isPinned"));
}

TEST(ForumActionTest, OnlyValuesTravelAsVariables) {
  EXPECT_THROW(forumActionDocument("recordForumView", {{"postId", "p"}, {"isPinned", true}}),
               std::invalid_argument);
  // The key holds GraphQL syntax that would close the argument list if it were copied into the
  // text.
  EXPECT_THROW(forumActionDocument("recordForumView", {{"postId) { x } #", "p"}}),
               std::invalid_argument);
  // Refused in turn for being empty, holding a space, carrying arguments and starting with a
  // digit.
  for (const char* action : {"", "a b", "x(y: 1)", "9lives"})
    EXPECT_THROW(forumActionDocument(action, {{"postId", "p"}}), std::invalid_argument) << action;
  // The same kind of syntax is accepted in a value, because the text only refers to $postId and
  // the value does not appear in it.
  EXPECT_EQ(forumActionDocument("recordForumView", {{"postId", "p) { x }"}}),
            "mutation ForumAction($postId: ID!) { recordForumView(postId: $postId) { success id "
            "alreadyReported } }");
}

}  // namespace
}  // namespace ov
