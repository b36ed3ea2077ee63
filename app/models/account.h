#pragma once

#include <optional>
#include <string>

#include "cloud/model/model_of.h"

namespace ov {

class AccountModelIdentifier : public ModelIdentifier {
 public:
  explicit AccountModelIdentifier(std::string email);
};

// One login: its e-mail and the JSON text listing its genomes.
class Account : public ModelOf<Account> {
 public:
  static constexpr QueryField EMAIL{"email"};
  static constexpr QueryField ACCOUNT_DATA{"account_data"};

  static const ModelSchema& schema();

  AccountModelIdentifier modelIdentifier() const;

  const std::string& email() const { return requiredText(EMAIL); }
  // JSON text; its readers decode it.
  std::optional<std::string> account_data() const { return optionalText(ACCOUNT_DATA); }
  std::optional<AwsDateTime> createdAt() const { return optionalDateTime(kCreatedAt); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<Account>;
  using ModelOf::ModelOf;
};

}  // namespace ov
