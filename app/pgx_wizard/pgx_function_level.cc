/*
 * Grades an enzyme from its activity and phenotype text, and gives each grade a display text and a
 * sort number. The phenotype's words are tested in a fixed order and the first hit decides.
 */
#include "app/pgx_wizard/pgx_function_level.h"

#include "app/pgx_wizard/pgx_text.h"

namespace ov {

const char* label(PgxFunctionLevel level) {
  switch (level) {
    case PgxFunctionLevel::poor:
      return "Poor";
    case PgxFunctionLevel::notNormal:
      return "Not normal";
    case PgxFunctionLevel::decreased:
      return "Decreased";
    case PgxFunctionLevel::intermediate:
      return "Intermediate";
    case PgxFunctionLevel::increased:
      return "Increased";
    case PgxFunctionLevel::normal:
      return "Normal";
    case PgxFunctionLevel::unknown:
      break;
  }
  return "No result";
}

int sortOrder(PgxFunctionLevel level) {
  // The number is the enumerator's position, so reordering the enum reorders the lists.
  return static_cast<int>(level);
}

PgxFunctionLevel pgxFunctionLevel(std::optional<double> activity,
                                  const std::optional<std::string>& phenotype) {
  const std::string p = phenotype ? pgx::lowerCase(*phenotype) : std::string();
  using pgx::contains;
  if (contains(p, "unknown") || contains(p, "no result"))
    return PgxFunctionLevel::unknown;
  if (contains(p, "poor"))
    return PgxFunctionLevel::poor;
  if (contains(p, "intermediate"))
    return PgxFunctionLevel::intermediate;
  if (contains(p, "rapid") || contains(p, "increased"))
    return PgxFunctionLevel::increased;
  if (contains(p, "decreased") || contains(p, "reduced"))
    return PgxFunctionLevel::decreased;
  // Only exactly 1 and 0 are graded. Any other activity gives unknown, even beside a "Normal"
  // phenotype: 0.5 with "Normal" is unknown.
  if (activity) {
    if (*activity == 1)
      return PgxFunctionLevel::normal;
    if (*activity == 0)
      return PgxFunctionLevel::notNormal;
    return PgxFunctionLevel::unknown;
  }
  // Has to precede the "normal" test, because "non-normal" contains "normal" too.
  if (contains(p, "non normal") || contains(p, "non-normal"))
    return PgxFunctionLevel::notNormal;
  if (contains(p, "normal"))
    return PgxFunctionLevel::normal;
  return PgxFunctionLevel::unknown;
}

}  // namespace ov
