/*
 * Grades one gene's result: isUnknown decides first, and pgxFunctionLevel sees only what it lets
 * through.
 */
#include "app/pgx_wizard/enzyme_summary.h"

#include "app/pgx_wizard/pgx_text.h"

namespace ov {

bool EnzymeSummary::isUnknown() const {
  const std::string p = pgx::lowerCase(phenotype);
  // Settled before the other words are tested: a reference/reference diplotype, in any letter
  // case, makes this phenotype known.
  if (pgx::contains(p, "uncertain susceptibility"))
    return pgx::lowerCase(diplotype) != "reference/reference";
  if (pgx::contains(p, "unknown") || pgx::contains(p, "no result"))
    return true;
  // A blank phenotype still counts as known when there is an activity, even 0.
  return pgx::trimField(p).empty() && !normalActivity;
}

PgxFunctionLevel EnzymeSummary::functionLevel() const {
  if (isUnknown())
    return PgxFunctionLevel::unknown;
  return pgxFunctionLevel(normalActivity, phenotype);
}

bool EnzymeSummary::isWorking() const {
  const PgxFunctionLevel level = functionLevel();
  return level == PgxFunctionLevel::intermediate || level == PgxFunctionLevel::decreased ||
         level == PgxFunctionLevel::increased;
}

}  // namespace ov
