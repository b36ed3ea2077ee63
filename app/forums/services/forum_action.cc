/*
 * Writes the text of a GraphQL mutation whose field is chosen at run time. The action and the
 * variable names become part of that text, so the action must pass a character check and each name
 * must be in a fixed table; the values are never written into it.
 */
#include "app/forums/services/forum_action.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace ov {

namespace {

// The "!" marks a type that may not be null. The array size is written out, so a new row needs it
// raised.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> kVariableTypes{{
    {"targetType", "String!"},
    {"targetId", "ID!"},
    {"postId", "ID!"},
    {"category", "String!"},
    {"title", "String"},
    {"content", "String"},
    {"tags", "[String]"},
    {"reason", "String"},
    {"displayName", "String!"},
    {"policyVersion", "String!"},
    {"ageConfirmed", "Boolean"},
    {"termsHash", "String"},
    {"appVersion", "String"},
    {"platform", "String"},
    {"nameOnly", "Boolean"},
}};

// Accepts "a_1" but not "1a" or an empty name, the form GraphQL asks of names.
bool isPlainName(std::string_view name) {
  if (name.empty())
    return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return !(name[0] >= '0' && name[0] <= '9');
}

}  // namespace

std::optional<std::string_view> forumActionVariableType(std::string_view variable) {
  for (const auto& [name, type] : kVariableTypes)
    if (name == variable)
      return type;
  return std::nullopt;
}

std::string forumActionDocument(std::string_view action, const json::Json& variables) {
  if (!isPlainName(action))
    throw std::invalid_argument("Not a forum action: " + std::string(action));
  if (!variables.is_object())
    throw std::invalid_argument("The forum action's variables are not an object");
  std::string declarations;
  std::string arguments;
  // With action "report" and the one variable targetId the result is: mutation
  // ForumAction($targetId: ID!) { report(targetId: $targetId) { success id alreadyReported } }.
  for (const auto& [key, value] : variables.items()) {
    std::optional<std::string_view> type = forumActionVariableType(key);
    if (!type)
      throw std::invalid_argument("Not a forum action variable: " + key);
    if (!declarations.empty()) {
      declarations += ", ";
      arguments += ", ";
    }
    declarations += "$" + key + ": " + std::string(*type);
    arguments += key + ": $" + key;
  }
  std::string document = "mutation ForumAction";
  // GraphQL does not allow empty parentheses, so without variables both pairs are dropped.
  if (!declarations.empty())
    document += "(" + declarations + ")";
  document += " { " + std::string(action);
  if (!arguments.empty())
    document += "(" + arguments + ")";
  return document + " { success id alreadyReported } }";
}

}  // namespace ov
