#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// x rounded to `digits` decimals, halves away from zero.
double roundTo(double x, int digits);

// One reference link with its population histogram of loads.
struct RefEdge {
  std::string u;
  std::string v;
  std::string t;
  std::vector<double> values;
  std::vector<std::int64_t> counts;
  std::int64_t total = 0;

  // Share of reference customers whose load on this link is below x, ties counting half.
  double pct(double x) const;
  // u, a vertical bar, v.
  std::string key() const { return u + "|" + v; }
};

// The shipped pattern reference: thresholds, flow rules, shown areas and the reference links.
struct PatternReference {
  std::string version;  // text form; "null" when absent
  double tauChain = 0;
  double tauLoop = 0;
  double robust = 0;
  std::set<std::string> flowTypes;
  std::set<std::string> flowEdges;
  std::vector<std::string> shownAreas;
  std::vector<RefEdge> edges;

  // While the shipped histograms are simulated rather than measured, the views say so.
  bool simulated() const { return version.find("simulated") != std::string::npos; }

  // Throws json::TypeError for a missing key or a value of the wrong type.
  static PatternReference fromJson(const json::Json& object);
};

}  // namespace ov
