#include "app/models/account.h"

namespace ov {

AccountModelIdentifier::AccountModelIdentifier(std::string email)
    : ModelIdentifier("AccountModelIdentifier", {{"email", std::move(email)}}) {}

const ModelSchema& Account::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "Account", "Accounts", {AuthRule::owner("cognito:username", {create, update, delete_, read})},
      {ModelIndex::primary({"email"})},
      {
          ModelField::required(EMAIL, ModelFieldType::id()),
          ModelField::optional(ACCOUNT_DATA, ModelFieldType::string()),
      });
  return schema;
}

AccountModelIdentifier Account::modelIdentifier() const {
  return AccountModelIdentifier(email());
}

}  // namespace ov
