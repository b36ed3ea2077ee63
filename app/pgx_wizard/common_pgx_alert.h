#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// One well-known gene-drug interaction of the shared definitions file: which phenotype words or
// activity bounds of one gene make it apply.
struct CommonPgxAlertDefinition {
  std::string id;
  std::string gene;
  std::string drug;
  std::string alertCategory;
  std::string severity = "moderate";
  std::vector<std::string> triggerPhenotypes;
  // Applies at or below this activity.
  std::optional<double> triggerActivityMax;
  // Applies at or above this activity.
  std::optional<double> triggerActivityMin;
  std::string clinicalRecommendation;
  std::string source;
  std::optional<std::string> sourceUrl;

  // Throws json::TypeError when a value has the wrong shape (trigger list not a list, a bound
  // written as a text that is not a number).
  static CommonPgxAlertDefinition fromJson(const json::Json& object);
  // 3 critical, 2 major, 1 moderate (any case), 0 anything else.
  int severityLevel() const;
};

// A definition that applies to the genome, with the genome's phenotype and diplotype for its gene.
struct MatchedCommonAlert {
  CommonPgxAlertDefinition definition;
  std::string phenotype;
  std::optional<std::string> diplotype;
};

// The definitions, or an empty list and why.
struct CommonAlertsResult {
  std::vector<CommonPgxAlertDefinition> alerts;
  std::optional<std::string> error;
};

// The definitions of a whole file (a JSON object with an "alerts" list); throws on a wrong shape.
std::vector<CommonPgxAlertDefinition> parseCommonAlerts(const json::Json& document);

}  // namespace ov
