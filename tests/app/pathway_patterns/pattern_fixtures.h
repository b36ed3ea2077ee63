#pragma once

#include <string>
#include <vector>

#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/pathway_patterns/pathway_effects.h"
#include "app/pathway_patterns/pattern_reference.h"
#include "platform/json/json.h"

namespace ov::test {

// A link whose load histogram is one bin per value in `values`, `perBin` customers each.
inline RefEdge edge(std::string u, std::string v, std::string t,
                    std::vector<double> values = {0.0, 0.25, 0.5, 1.0, 2.0},
                    std::int64_t perBin = 20) {
  RefEdge e{std::move(u), std::move(v), std::move(t), std::move(values), {}, 0};
  e.counts.assign(e.values.size(), perBin);
  e.total = perBin * static_cast<std::int64_t>(e.values.size());
  return e;
}

inline PatternReference reference(std::vector<RefEdge> edges,
                                  std::vector<std::string> shown = {
                                      "Folate & methionine", "Phase I -> Phase II hand-off",
                                      "Glutathione & antioxidant", "Heavy metals"}) {
  PatternReference r;
  r.tauChain = 0.6;
  r.tauLoop = 0.6;
  r.robust = 0.8;
  r.flowTypes = {"handoff"};
  r.shownAreas = std::move(shown);
  r.edges = std::move(edges);
  return r;
}

struct Effect {
  std::string rsid;
  std::string gene;
  double a;
  std::string group = "g";
};

inline PathwayEffects effects(const std::vector<Effect>& list,
                              json::Json pairs = json::Json::object()) {
  json::Json object = json::Json::object();
  for (const auto& e : list)
    object[e.rsid] = {{"gene", e.gene}, {"group", e.group}, {"a", e.a}};
  return PathwayEffects::fromJson("t", object, pairs);
}

inline NutriVariant row(std::string gene, std::string rsid, std::string zygosity,
                        std::string encourage = "", std::string avoid = "") {
  json::Json r = {{"gene", gene}, {"rsid", rsid}, {"zygosity", zygosity}};
  if (!encourage.empty())
    r["encourage"] = encourage;
  if (!avoid.empty())
    r["avoid"] = avoid;
  return NutriVariant(LegacyFinding::fromJson(r));
}

}  // namespace ov::test
