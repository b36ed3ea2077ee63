#pragma once

#include <optional>
#include <string>

#include "app/l10n/auth_texts.h"
#include "app/l10n/password_policy.h"

namespace ov {

// The sign-in flow's own checks of its fields; each gives the text to show under the field.
std::optional<std::string> checkRequired(const AuthTexts& texts, const std::string& value);
std::optional<std::string> checkEmail(const AuthTexts& texts, const std::string& value);
// Fails with the rules text when the password breaks the policy.
std::optional<std::string> checkPassword(const AuthTexts& texts, const PasswordPolicy& policy,
                                         const std::string& value);
std::optional<std::string> checkConfirmation(const AuthTexts& texts, const std::string& password,
                                             const std::string& confirmation);

// Whether the password keeps the policy (length in Unicode characters).
bool meetsPolicy(const PasswordPolicy& policy, const std::string& password);

}  // namespace ov
