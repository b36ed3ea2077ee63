#include "app/authenticator/field_validation.h"

#include <algorithm>
#include <cctype>

#include "platform/text/trim.h"

namespace ov {

namespace {

std::size_t codePoints(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) {
      ++count;
    }
  }
  return count;
}

bool hasClass(const std::string& text, PasswordCharacterClass kind) {
  for (unsigned char c : text) {
    switch (kind) {
      case PasswordCharacterClass::lowercase:
        if (c >= 'a' && c <= 'z')
          return true;
        break;
      case PasswordCharacterClass::uppercase:
        if (c >= 'A' && c <= 'Z')
          return true;
        break;
      case PasswordCharacterClass::digits:
        if (c >= '0' && c <= '9')
          return true;
        break;
      case PasswordCharacterClass::symbols:
        // The user pool's symbol set: printable ASCII that is neither letter, digit nor blank.
        if (c < 0x80 && std::ispunct(c))
          return true;
        break;
    }
  }
  return false;
}

}  // namespace

std::optional<std::string> checkRequired(const AuthTexts& texts, const std::string& value) {
  if (text::trim(value).empty()) {
    return texts.fieldRequired();
  }
  return std::nullopt;
}

std::optional<std::string> checkEmail(const AuthTexts& texts, const std::string& value) {
  if (auto missing = checkRequired(texts, value)) {
    return missing;
  }
  const std::string email(text::trim(value));
  std::size_t at = email.find('@');
  bool valid = at != std::string::npos && at > 0 && at + 1 < email.size() &&
               email.find('@', at + 1) == std::string::npos && email.find(' ') == std::string::npos;
  if (!valid) {
    return texts.fieldInvalid();
  }
  return std::nullopt;
}

std::vector<bool> passwordRulesMet(const PasswordPolicy& policy, const std::string& password) {
  std::vector<bool> met;
  if (policy.minLength)
    met.push_back(codePoints(password) >= static_cast<std::size_t>(*policy.minLength));
  for (PasswordCharacterClass kind : policy.requiredClasses)
    met.push_back(hasClass(password, kind));
  return met;
}

bool meetsPolicy(const PasswordPolicy& policy, const std::string& password) {
  const std::vector<bool> met = passwordRulesMet(policy, password);
  return std::all_of(met.begin(), met.end(), [](bool kept) { return kept; });
}

std::optional<std::string> checkConfirmation(const AuthTexts& texts, const std::string& password,
                                             const std::string& confirmation) {
  if (confirmation.empty()) {
    return texts.fieldRequired();
  }
  if (confirmation != password) {
    return texts.passwordsDoNotMatch();
  }
  return std::nullopt;
}

}  // namespace ov
