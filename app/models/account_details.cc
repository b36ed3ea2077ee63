#include "app/models/account_details.h"

namespace ov {

AccountDetailsModelIdentifier::AccountDetailsModelIdentifier(std::string custID)
    : ModelIdentifier("AccountDetailsModelIdentifier", {{"custID", std::move(custID)}}) {}

const ModelSchema& AccountDetails::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "AccountDetails", "AccountDetails",
      {AuthRule::owner("cognito:username", {create, update, delete_, read})},
      {ModelIndex::primary({"custID"})},
      {
          ModelField::required(CUSTID, ModelFieldType::id()),
          ModelField::optional(ACCOUNT_TYPE, ModelFieldType::string()),
          ModelField::optional(IMPUTED, ModelFieldType::boolean()),
          ModelField::optional(HAS_NUTRITION_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_QUESTIONNAIRE_CONDITIONS, ModelFieldType::boolean()),
          ModelField::optional(HAS_CARRIER_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_CELIAC_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_DEPRESSION_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_FITNESS_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_DENTISTRY_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_LACTATION_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_CRITICAL_BASIC_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_CRITICAL_WGS_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_TRUE_DETOX_PGX_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_HISTAMINE_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_SKINCARE_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_PINNACOR_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_HORMONE_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(HAS_LIFETIME_ACCESS, ModelFieldType::boolean()),
          ModelField::optional(LASTIMPUTEDDATAREQUEST, ModelFieldType::dateTime()),
          ModelField::optional(LASTNORMALDATAREQUEST, ModelFieldType::dateTime()),
      });
  return schema;
}

AccountDetailsModelIdentifier AccountDetails::modelIdentifier() const {
  return AccountDetailsModelIdentifier(custID());
}

}  // namespace ov
