#pragma once

#include <optional>
#include <string>

#include "cloud/model/model_of.h"

namespace ov {

class AccountDetailsModelIdentifier : public ModelIdentifier {
 public:
  explicit AccountDetailsModelIdentifier(std::string custID);
};

// One genome: its kind of DNA data and which report panels it has. Every flag has three
// states (true, false, unset); the readers decide what unset means.
class AccountDetails : public ModelOf<AccountDetails> {
 public:
  static constexpr QueryField CUSTID{"custID"};
  static constexpr QueryField ACCOUNT_TYPE{"account_type"};
  static constexpr QueryField IMPUTED{"imputed"};
  static constexpr QueryField HAS_NUTRITION_ACCESS{"has_nutrition_access"};
  static constexpr QueryField HAS_QUESTIONNAIRE_CONDITIONS{"has_questionnaire_conditions"};
  static constexpr QueryField HAS_CARRIER_ACCESS{"has_carrier_access"};
  static constexpr QueryField HAS_CELIAC_ACCESS{"has_celiac_access"};
  static constexpr QueryField HAS_DEPRESSION_ACCESS{"has_depression_access"};
  static constexpr QueryField HAS_FITNESS_ACCESS{"has_fitness_access"};
  static constexpr QueryField HAS_DENTISTRY_ACCESS{"has_dentistry_access"};
  static constexpr QueryField HAS_LACTATION_ACCESS{"has_lactation_access"};
  static constexpr QueryField HAS_CRITICAL_BASIC_ACCESS{"has_critical_basic_access"};
  static constexpr QueryField HAS_CRITICAL_WGS_ACCESS{"has_critical_wgs_access"};
  static constexpr QueryField HAS_TRUE_DETOX_PGX_ACCESS{"has_true_detox_pgx_access"};
  static constexpr QueryField HAS_HISTAMINE_ACCESS{"has_histamine_access"};
  static constexpr QueryField HAS_SKINCARE_ACCESS{"has_skincare_access"};
  static constexpr QueryField HAS_PINNACOR_ACCESS{"has_pinnacor_access"};
  static constexpr QueryField HAS_HORMONE_ACCESS{"has_hormone_access"};
  static constexpr QueryField HAS_LIFETIME_ACCESS{"has_lifetime_access"};
  static constexpr QueryField LASTIMPUTEDDATAREQUEST{"lastImputedDataRequest"};
  static constexpr QueryField LASTNORMALDATAREQUEST{"lastNormalDataRequest"};

  static const ModelSchema& schema();

  AccountDetailsModelIdentifier modelIdentifier() const;

  const std::string& custID() const { return requiredText(CUSTID); }
  std::optional<std::string> account_type() const { return optionalText(ACCOUNT_TYPE); }
  std::optional<bool> imputed() const { return optionalBool(IMPUTED); }
  std::optional<bool> has_nutrition_access() const { return optionalBool(HAS_NUTRITION_ACCESS); }
  std::optional<bool> has_questionnaire_conditions() const {
    return optionalBool(HAS_QUESTIONNAIRE_CONDITIONS);
  }
  std::optional<bool> has_carrier_access() const { return optionalBool(HAS_CARRIER_ACCESS); }
  std::optional<bool> has_celiac_access() const { return optionalBool(HAS_CELIAC_ACCESS); }
  std::optional<bool> has_depression_access() const { return optionalBool(HAS_DEPRESSION_ACCESS); }
  std::optional<bool> has_fitness_access() const { return optionalBool(HAS_FITNESS_ACCESS); }
  std::optional<bool> has_dentistry_access() const { return optionalBool(HAS_DENTISTRY_ACCESS); }
  std::optional<bool> has_lactation_access() const { return optionalBool(HAS_LACTATION_ACCESS); }
  std::optional<bool> has_critical_basic_access() const {
    return optionalBool(HAS_CRITICAL_BASIC_ACCESS);
  }
  std::optional<bool> has_critical_wgs_access() const {
    return optionalBool(HAS_CRITICAL_WGS_ACCESS);
  }
  std::optional<bool> has_true_detox_pgx_access() const {
    return optionalBool(HAS_TRUE_DETOX_PGX_ACCESS);
  }
  std::optional<bool> has_histamine_access() const { return optionalBool(HAS_HISTAMINE_ACCESS); }
  std::optional<bool> has_skincare_access() const { return optionalBool(HAS_SKINCARE_ACCESS); }
  std::optional<bool> has_pinnacor_access() const { return optionalBool(HAS_PINNACOR_ACCESS); }
  std::optional<bool> has_hormone_access() const { return optionalBool(HAS_HORMONE_ACCESS); }
  std::optional<bool> has_lifetime_access() const { return optionalBool(HAS_LIFETIME_ACCESS); }
  std::optional<AwsDateTime> lastImputedDataRequest() const {
    return optionalDateTime(LASTIMPUTEDDATAREQUEST);
  }
  std::optional<AwsDateTime> lastNormalDataRequest() const {
    return optionalDateTime(LASTNORMALDATAREQUEST);
  }
  std::optional<AwsDateTime> createdAt() const { return optionalDateTime(kCreatedAt); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<AccountDetails>;
  using ModelOf::ModelOf;
};

}  // namespace ov
