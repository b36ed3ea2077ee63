#pragma once

#include <string>

#include "app/legacy_reports/legacy_report.h"

namespace ov::test {

// A report of `rows` rows of which the first `noCalls` were not read.
inline LegacyReport reportWithRows(int rows, int noCalls, std::string variant = "microarray",
                                   std::string source = "generator") {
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
  return LegacyReport::fromJson(doc);
}

}  // namespace ov::test
