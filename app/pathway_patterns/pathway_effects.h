#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// The effect of one variant on one copy of its gene.
struct PathwayEffect {
  std::string gene;
  std::string group;  // "null" when the back end gave none
  double a = 1.0;     // activity factor of a copy carrying the variant
};

// One customer's variant effects and pair weights, as the back end computes them.
class PathwayEffects {
 public:
  // `effects`: rsid -> {"gene", "group", "a"}; `pairs`: "rsA|rsB" -> weight. Throws
  // json::TypeError for an entry of the wrong type.
  static PathwayEffects fromJson(std::string version, const json::Json& effects,
                                 const json::Json& pairs);

  const std::string& version() const { return version_; }
  bool empty() const { return effects_.empty(); }
  const PathwayEffect* effect(const std::string& rsid) const;
  // The weight of two variants' key (smaller rsid first), if the back end sent one.
  const double* pair(const std::string& key) const;
  const std::vector<std::pair<std::string, PathwayEffect>>& effects() const { return effects_; }

 private:
  std::string version_;
  // In stored order; looked up through the sorted indexes.
  std::vector<std::pair<std::string, PathwayEffect>> effects_;
  std::vector<std::pair<std::string, double>> pairs_;
  std::vector<std::size_t> effectIndex_;
  std::vector<std::size_t> pairIndex_;
};

}  // namespace ov
