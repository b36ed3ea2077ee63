/*
 * Declares the data and entry points for scoring a pattern of gene links and loops from variants.
 * Variants are reduced to PatternVariant, geneActivities turns those into an ActivityMap, and
 * scorePattern scores that map against a PatternReference. Its PatternResult still has no area;
 * patternOfVariants and patternOf start from variants or from a report instead of from activities.
 * PatternResult carries the scores together with the activities they belong to, so its query
 * methods need no other input.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/pathway_patterns/pathway_effects.h"
#include "app/pathway_patterns/pattern_reference.h"

namespace ov {

// The four areas, in the order they are always considered.
inline constexpr std::string_view kFolateArea = "Folate & methionine";
inline constexpr std::string_view kHandoffArea = "Phase I -> Phase II hand-off";
inline constexpr std::string_view kGlutathioneArea = "Glutathione & antioxidant";
inline constexpr std::string_view kMetalsArea = "Heavy metals";
inline constexpr std::string_view kPatternAreas[] = {kFolateArea, kHandoffArea, kGlutathioneArea,
                                                     kMetalsArea};

// Gene symbol -> activity on the two-copy scale (2.0 normal; a missing gene counts 2.0).
using ActivityMap = std::map<std::string, double>;

// A texts set that remembers insertion order.
class OrderedSet {
 public:
  // Adding a value may reallocate the vector, so iterators and references into the elements from
  // begin(), end() or items() must not be kept across an insert.
  bool insert(const std::string& value);
  bool contains(const std::string& value) const;
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  const std::vector<std::string>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::string> items_;
};

struct PatternVariant {
  std::string gene;
  std::string rsid;
  int copies = 1;
  bool hemizygous = false;
  bool unusual = false;
};

struct LinkScore {
  std::string u;
  std::string v;
  std::string t;
  double pct = 0;
  std::vector<std::string> genes;  // the contributing ends, u before v

  // The ends keep their stored order, so "A|B" and "B|A" are different keys. The t field is not
  // part of the key: two links with the same ends but a different t share one.
  std::string key() const { return u + "|" + v; }
  std::string area() const;
};

// The ascending gene order matches the key form of kLoopNames: genes A, B and C give "A|B|C".
struct LoopScore {
  double score = 0;
  std::vector<std::string> genes;  // ascending

  std::string name() const;
};

// Loop key (genes ascending joined by "|") -> name.
const std::map<std::string, std::string>& kLoopNames();

struct PatternResult {
  std::vector<LinkScore> links;
  double chainStrength = 0;
  std::vector<std::string> chainGenes;
  std::vector<LoopScore> loops;
  std::optional<std::string> area;
  // A vector of pairs, because a map would sort the areas by name and lose the scoring order.
  std::vector<std::pair<std::string, double>> areaScores;  // in scoring order
  std::vector<LinkScore> areaLinks;
  std::vector<LoopScore> areaLoops;
  ActivityMap activities;

  double load(const std::string& gene) const;
  OrderedSet patternGenes() const;
  std::map<std::string, double> areaPeak() const;
  // Returns a copy, so the loop found stays usable after the result is gone.
  std::optional<LoopScore> strongestLoop() const;
  OrderedSet focusGenes() const;
  // The pointer return leaves room for null, so test it before reading the score.
  const double* areaScore(std::string_view area) const;
};

std::string areaOfEdge(const std::string& u, const std::string& v, const std::string& t);

std::vector<PatternVariant> patternVariants(const std::vector<NutriVariant>& variants,
                                            const PathwayEffects& effects);
ActivityMap geneActivities(const std::vector<PatternVariant>& variants,
                           const PathwayEffects& effects,
                           std::optional<double> shrink = std::nullopt);
// For each heterozygous variant the copy (0 or 1) it is placed on.
std::vector<int> arrangeCopies(const std::vector<std::string>& rsids,
                               const std::vector<double>& factors, const PathwayEffects& effects,
                               const std::vector<std::string>& groups);
// The scoring before the robust area choice (area unset).
PatternResult scorePattern(const PatternReference& reference, const ActivityMap& activities);
PatternResult patternOfVariants(const PatternReference& reference, const PathwayEffects& effects,
                                const std::vector<NutriVariant>& variants);
PatternResult patternOf(const PatternReference& reference, const PathwayEffects& effects,
                        const LegacyReport& report);

}  // namespace ov
