/*
 * Chooses localized chat wording: a status line by exact, case-sensitive tool name, and the
 * starter questions in their display order.
 */
#include "app/twin_chat/chat_texts.h"

#include "app/l10n/app_localizations.h"

namespace ov {

std::string chatToolStatus(const AppLocalizations& texts, const std::optional<std::string>& tool) {
  const std::string name = tool.value_or("");
  if (name == "get_panel_overview")
    return texts.chatToolOverview();
  if (name == "get_rows")
    return texts.chatToolRows();
  if (name == "find_gene")
    return texts.chatToolGene();
  if (name == "find_variant")
    return texts.chatToolVariant();
  if (name == "get_text")
    return texts.chatToolText();
  if (name == "get_pgx_drug")
    return texts.chatToolPgx();
  if (name == "list_unowned_panels")
    return texts.chatToolUnowned();
  // Names without a branch above get the general line, so a new tool still shows a status before
  // it has its own text.
  return texts.chatToolOther();
}

std::vector<std::string> chatStarterQuestions(const AppLocalizations& texts) {
  return {texts.chatSuggestion1(), texts.chatSuggestion2(), texts.chatSuggestion3()};
}

}  // namespace ov
