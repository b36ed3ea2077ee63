#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/l10n/auth_texts.h"
#include "app/l10n/password_policy.h"

namespace ov {

// The sign-in flow's own checks of its fields; each gives the text to show under the field.
std::optional<std::string> checkRequired(const AuthTexts& texts, const std::string& value);
std::optional<std::string> checkEmail(const AuthTexts& texts, const std::string& value);
std::optional<std::string> checkConfirmation(const AuthTexts& texts, const std::string& password,
                                             const std::string& confirmation);

// Whether the password keeps each rule of the policy, in the order the rules text lists them
// (length in Unicode characters first, then the character classes).
std::vector<bool> passwordRulesMet(const PasswordPolicy& policy, const std::string& password);
// Whether the password keeps the policy.
bool meetsPolicy(const PasswordPolicy& policy, const std::string& password);

}  // namespace ov
