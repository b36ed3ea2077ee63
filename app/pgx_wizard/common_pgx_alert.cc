/*
 * Reads common alert definitions from JSON and ranks their severity. parseCommonAlerts walks the
 * "alerts" list and builds each entry with fromJson, whose helpers treat an absent key and a null
 * alike through present. Wrong shapes throw, and one bad entry loses the whole list, because the
 * exception leaves before anything is returned.
 */
#include "app/pgx_wizard/common_pgx_alert.h"

#include "app/pgx_wizard/pgx_numbers.h"
#include "app/pgx_wizard/pgx_text.h"
#include "platform/json/json_text.h"
#include "platform/json/type_error.h"

namespace ov {
namespace {

// The pointer aims into object, so it is good only while object lives unchanged.
const json::Json* present(const json::Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

// The fallback stands in for an absent or null value only; an empty string in the file is kept as
// it is.
std::string text(const json::Json& object, const char* key, std::string fallback = "") {
  const json::Json* value = present(object, key);
  return value ? json::textOf(*value) : fallback;
}

// Accepts a number or a number written as text. Blank text and other types, such as true or a
// list, mean no bound, while non-blank text that does not parse throws.
std::optional<double> bound(const json::Json& object, const char* key) {
  const json::Json* value = present(object, key);
  if (value == nullptr)
    return std::nullopt;
  if (value->is_number())
    return value->get<double>();
  if (!value->is_string())
    return std::nullopt;
  const std::string_view trimmed = pgx::trimField(value->get_ref<const std::string&>());
  if (trimmed.empty())
    return std::nullopt;
  const auto number = pgx::parseDecimal(trimmed);
  if (!number)
    throw json::TypeError(std::string(key) + " is not a number: " + std::string(trimmed));
  return number;
}

}  // namespace

CommonPgxAlertDefinition CommonPgxAlertDefinition::fromJson(const json::Json& object) {
  if (!object.is_object())
    throw json::TypeError("A common alert must be an object");
  CommonPgxAlertDefinition d;
  d.id = text(object, "id");
  d.gene = text(object, "gene");
  d.drug = text(object, "drug");
  d.alertCategory = text(object, "alertCategory");
  d.severity = text(object, "severity", "moderate");
  if (const json::Json* triggers = present(object, "triggerPhenotypes")) {
    if (!triggers->is_array())
      throw json::TypeError("triggerPhenotypes must be a list");
    for (const json::Json& t : *triggers)
      d.triggerPhenotypes.push_back(json::textOf(t));
  }
  d.triggerActivityMax = bound(object, "triggerActivityMax");
  d.triggerActivityMin = bound(object, "triggerActivityMin");
  d.clinicalRecommendation = text(object, "clinicalRecommendation");
  d.source = text(object, "source");
  if (const json::Json* url = present(object, "sourceUrl"))
    d.sourceUrl = json::textOf(*url);
  return d;
}

// An absent severity was already read as "moderate" and gives 1, whereas an empty or unfamiliar
// word gives 0.
int CommonPgxAlertDefinition::severityLevel() const {
  const std::string s = pgx::lowerCase(severity);
  if (s == "critical")
    return 3;
  if (s == "major")
    return 2;
  if (s == "moderate")
    return 1;
  return 0;
}

std::vector<CommonPgxAlertDefinition> parseCommonAlerts(const json::Json& document) {
  if (!document.is_object())
    throw json::TypeError("The common alerts file must be an object");
  std::vector<CommonPgxAlertDefinition> alerts;
  // A missing or null list counts as a file without alerts, not as an error.
  const json::Json* list = present(document, "alerts");
  if (list == nullptr)
    return alerts;
  if (!list->is_array())
    throw json::TypeError("alerts must be a list");
  for (const json::Json& element : *list)
    alerts.push_back(CommonPgxAlertDefinition::fromJson(element));
  return alerts;
}

}  // namespace ov
