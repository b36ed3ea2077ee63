#pragma once

#include <optional>
#include <string>

#include "app/pgx_wizard/pgx_record.h"

namespace ov {

// One drug with alert records (an adverse reaction note, an HLA risk warning or both).
struct AlertDrugSummary {
  std::string drugName;
  std::optional<int> rxRanking;
  // The drug's records that have an alert, in file order.
  std::shared_ptr<const PgxRecordList> records;
  int alertCount = 0;
  bool hasAdr = false;
  bool hasHla = false;

  // Among the 250 most prescribed drugs.
  bool isTop250() const { return rxRanking && *rxRanking <= 250; }
};

}  // namespace ov
