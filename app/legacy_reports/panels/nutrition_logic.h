#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/legacy_report.h"

namespace ov {

// Rules shared by the nutrition and detox panels: variants tagged with their area, the areas with
// their gene statuses, totals, the fuller report's figures and the detox pathway stages.

// One variant row; `finding` is a copy whose raw fields also hold "categoryId"/"categoryTitle".
class NutriVariant {
 public:
  explicit NutriVariant(LegacyFinding finding) : finding_(std::move(finding)) {}

  const LegacyFinding& finding() const { return finding_; }
  std::string rsid() const { return finding_.displayRsid(); }
  bool imputed() const { return finding_.isImputed(); }
  const std::string& gene() const { return finding_.gene; }
  std::string category() const { return finding_.field("categoryTitle"); }

  std::int64_t copies() const;
  bool unusual() const;
  std::optional<double> genotypeFreqPct() const;
  double basicWeight() const;
  double rarity() const;
  double weight() const { return basicWeight() * rarity(); }
  bool uncommon() const;
  bool common() const;

 private:
  LegacyFinding finding_;
};

enum class GeneStatus { variant, typical, notRead };

struct GeneState {
  std::string gene;
  GeneStatus status = GeneStatus::notRead;
};

struct NutriCategory {
  std::string id;
  std::string title;
  std::int64_t checked = 0;
  std::int64_t variantCount = 0;
  std::int64_t typical = 0;
  std::int64_t notRead = 0;
  std::vector<GeneState> genes;
  std::vector<NutriVariant> variants;

  std::int64_t twoCopy() const;
};

struct NutriTotals {
  std::int64_t checked = 0;
  std::int64_t typical = 0;
  std::int64_t notRead = 0;
};

struct Upsell {
  std::int64_t fullChecked = 0;
  std::int64_t fullGenes = 0;
  std::int64_t extraChecked = 0;
  std::int64_t extraGenes = 0;
  std::int64_t extraVariants = 0;
  std::int64_t extraVariantGenes = 0;
  std::map<std::string, std::int64_t> extraVariantsByGene;
};

struct PathwayStage {
  std::string_view title;
  std::string_view summary;
  std::vector<std::string_view> genes;
};

const std::array<PathwayStage, 6>& pathwayStages();

std::vector<NutriVariant> variantsOf(const LegacyReport& report);
std::vector<NutriCategory> categoriesOf(const LegacyReport& report);
// Each gene's strongest status over all areas.
std::map<std::string, GeneStatus> geneStatusMap(const std::vector<NutriCategory>& categories);
NutriTotals totalsOf(const LegacyReport& report);
std::optional<Upsell> upsellOf(const LegacyReport& report);
std::optional<int> pathwayStageOf(std::string_view gene);
std::vector<std::string> nutritionSearchFields(const NutriVariant& variant);

}  // namespace ov
