#pragma once

#include <string>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "platform/json/json.h"

namespace ov::testing_rows {

// A report row from a JSON object text, e.g. row(R"({"zygosity":"het","class":"SSRI"})").
inline LegacyFinding row(const std::string& object) {
  return LegacyFinding::fromJson(json::Json::parse(object));
}

// A row of the given zygosity with one more text field.
inline LegacyFinding row(const std::string& zygosity, const std::string& key,
                         const std::string& value) {
  json::Json object = json::Json::object();
  object["zygosity"] = zygosity;
  object[key] = value;
  return LegacyFinding::fromJson(object);
}

inline std::vector<std::string> genesOf(const std::vector<LegacyFinding>& rows) {
  std::vector<std::string> genes;
  for (const auto& r : rows)
    genes.push_back(r.gene);
  return genes;
}

}  // namespace ov::testing_rows
