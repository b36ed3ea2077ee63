#pragma once

#include <optional>
#include <vector>

namespace ov {

enum class PasswordCharacterClass { lowercase, uppercase, digits, symbols };

// The user pool's password rules as the sign-in flow reads them from the cloud configuration.
struct PasswordPolicy {
  std::optional<int> minLength;
  std::vector<PasswordCharacterClass> requiredClasses;  // in the configuration's order
};

}  // namespace ov
