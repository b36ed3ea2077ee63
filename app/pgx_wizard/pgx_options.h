#pragma once

#include <optional>
#include <string>

namespace ov {

// One drug of the genome's table, as the drug type-ahead lists it.
struct DrugOption {
  std::string name;
  int geneCount = 0;
  bool hasAlerts = false;
};

// One condition of the genome's table, as the condition selector lists it.
struct DiseaseOption {
  std::string name;
  std::optional<int> diseaseId;
  int drugCount = 0;
};

}  // namespace ov
