#pragma once

#include <optional>
#include <string>

namespace ov {

// How well a gene's enzyme works, in the order enzyme summaries are listed.
enum class PgxFunctionLevel {
  poor,
  notNormal,
  decreased,
  intermediate,
  increased,
  normal,
  unknown
};

// The display text of a level ("No result" for unknown).
const char* label(PgxFunctionLevel level);
// Enzyme summaries are listed by this number, lowest first.
int sortOrder(PgxFunctionLevel level);

// The level of an activity relative to normal and a phenotype text: the phenotype's words win
// over the activity, and "normal"/"non normal" count only when there is no activity.
PgxFunctionLevel pgxFunctionLevel(std::optional<double> activity,
                                  const std::optional<std::string>& phenotype);

}  // namespace ov
