#pragma once

#include <optional>
#include <string>

#include "app/legacy_reports/legacy_report.h"

namespace ov::test {

// A report of `rows` rows of which the first `noCalls` were not read.
inline LegacyReport reportWithRows(int rows, int noCalls, std::string variant = "microarray",
                                   std::string source = "generator",
                                   std::optional<std::string> generatedAt = std::nullopt,
                                   int references = 0) {
  json::Json rowList = json::Json::array();
  for (int i = 0; i < rows; ++i) {
    rowList.push_back({{"rsid", "rs" + std::to_string(1000 + i)},
                       {"gene", "G" + std::to_string(i)},
                       {"genotype", i < noCalls ? "N/A" : "AG"},
                       {"zygosity", i < noCalls ? "no_call" : "het"}});
  }
  json::Json doc = {
      {"schema", LegacyReport::kSchema},
      {"panel", "nutrition"},
      {"variant", std::move(variant)},
      {"custID", "c-1"},
      {"source", std::move(source)},
      {"sections", json::Json::array({{{"id", "a"}, {"title", "A"}, {"rows", rowList}}})}};
  if (generatedAt) {
    doc["generatedAt"] = *generatedAt;
  }
  json::Json referenceList = json::Json::array();
  for (int i = 1; i <= references; ++i) {
    referenceList.push_back(
        {{"rank", i}, {"citation", "https://pubmed.example/" + std::to_string(i)}});
  }
  doc["references"] = referenceList;
  return LegacyReport::fromJson(doc);
}

}  // namespace ov::test
