#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ov {

class AppLocalizations;

// The status line for the report tool the assistant is consulting.
std::string chatToolStatus(const AppLocalizations& texts, const std::optional<std::string>& tool);
// The three starter questions of an empty conversation.
std::vector<std::string> chatStarterQuestions(const AppLocalizations& texts);

}  // namespace ov
