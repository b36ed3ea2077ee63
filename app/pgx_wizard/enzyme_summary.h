#pragma once

#include <optional>
#include <string>

#include "app/pgx_wizard/pgx_function_level.h"

namespace ov {

// One gene of the genome's table: its diplotype, phenotype and activity, taken from the first of
// its records that has an activity (else its first record).
struct EnzymeSummary {
  std::string gene;
  std::string diplotype;
  std::string phenotype;
  std::optional<double> normalActivity;
  int drugCount = 0;

  // No clinical conclusion can be drawn: conflicting, uncertain or missing results.
  bool isUnknown() const;
  PgxFunctionLevel functionLevel() const;
  bool isNormal() const { return functionLevel() == PgxFunctionLevel::normal; }
  const char* statusLabel() const { return label(functionLevel()); }
  // Intermediate, decreased or increased function.
  bool isWorking() const;
};

}  // namespace ov
