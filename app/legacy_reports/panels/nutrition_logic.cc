#include "app/legacy_reports/panels/nutrition_logic.h"

#include <algorithm>

#include "app/legacy_reports/panels/json_fields.h"
#include "platform/numeric/checked_conversion.h"

namespace ov {
namespace {

using json::Json;

GeneStatus parseGeneStatus(const std::string& status) {
  if (status == "variant") {
    return GeneStatus::variant;
  }
  if (status == "typical") {
    return GeneStatus::typical;
  }
  return GeneStatus::notRead;
}

std::vector<NutriVariant> variantsIn(const std::vector<NutriVariant>& variants,
                                     const std::string& categoryId) {
  std::vector<NutriVariant> matching;
  for (const NutriVariant& variant : variants) {
    if (variant.finding().field("categoryId") == categoryId) {
      matching.push_back(variant);
    }
  }
  return matching;
}

}  // namespace

std::int64_t NutriVariant::copies() const {
  auto it = finding_.raw.find("copies");
  if (it == finding_.raw.end() || it->is_null()) {
    return finding_.zygosity == Zygosity::unfavorableHom ? 2 : 1;
  }
  return countIn(finding_.raw, "copies");
}

bool NutriVariant::unusual() const {
  auto it = finding_.raw.find("unusualCall");
  return it != finding_.raw.end() && it->is_boolean() && it->get<bool>();
}

std::optional<double> NutriVariant::genotypeFreqPct() const {
  auto it = finding_.raw.find("genotypeFreqPct");
  if (it == finding_.raw.end() || it->is_null()) {
    return std::nullopt;
  }
  const auto percent = numeric::finiteInRange(json::asDouble(*it, "genotypeFreqPct"), 0, 100);
  if (!percent) {
    throw json::TypeError("genotypeFreqPct: " + it->dump() + " is not a percentage");
  }
  return percent;
}

double NutriVariant::basicWeight() const {
  return (unusual() ? 0.25 : 1.0) * (copies() >= 2 ? 2.0 : 1.0);
}

double NutriVariant::rarity() const {
  auto frequency = genotypeFreqPct();
  if (unusual() || !frequency) {
    return 1.0;
  }
  if (*frequency < 5) {
    return 1.25;
  }
  return *frequency >= 30 ? 0.75 : 1.0;
}

bool NutriVariant::uncommon() const {
  auto frequency = genotypeFreqPct();
  return !unusual() && frequency && *frequency < 5;
}

bool NutriVariant::common() const {
  auto frequency = genotypeFreqPct();
  return !unusual() && frequency && *frequency >= 30;
}

std::int64_t NutriCategory::twoCopy() const {
  return std::count_if(variants.begin(), variants.end(),
                       [](const NutriVariant& v) { return v.copies() >= 2; });
}

const std::array<PathwayStage, 6>& pathwayStages() {
  static const std::array<PathwayStage, 6> kStages{{
      {"Phase I: activation",
       "CYP enzymes make toxins, drugs and hormones easier to process; the intermediates can be "
       "more reactive until Phase II finishes the job.",
       {"CYP1A1", "CYP1A2", "CYP1B1", "CYP2A6", "CYP2C9", "CYP2D6", "CYP2E1", "CYP3A4"}},
      {"Heavy metals",
       "Variants here are linked to greater sensitivity to mercury's effects.",
       {"CPOX4"}},
      {"Phase II: conjugation",
       "Attaches a small molecule (glutathione, acetyl, sulfate, glucuronide, methyl) or "
       "neutralises quinones so the body can excrete them.",
       {"GSTP1", "CYBA/GCLC", "NAT1", "NAT2", "SULT2A1", "UGT1A1", "COMT", "NQO1"}},
      {"Antioxidant defence",
       "Neutralises the reactive oxygen produced along the way.",
       {"SOD2", "SOD3", "GPX1", "GPX3"}},
      {"Methylation & one-carbon supply",
       "Supplies the methyl groups and glutathione precursors that Phase II depends on.",
       {"MTHFR", "MTR", "MTRR", "CBS", "BHMT08", "SHMT1", "MTHFD1", "MTHFD1L", "MTHFS", "DHFR",
        "FOLH1", "FOLR3", "GGH", "SLC19A1", "PEMT", "CHDH"}},
      {"Other methylation-panel genes",
       "Also on the methylation panel, outside the detox steps.",
       {"MAO-A", "MAO-B", "VDR", "ACAT1", "ACAT2"}},
  }};
  return kStages;
}

std::vector<NutriVariant> variantsOf(const LegacyReport& report) {
  std::vector<NutriVariant> variants;
  for (const LegacySection& section : report.sections()) {
    for (const LegacyFinding& row : section.rows) {
      LegacyFinding copy = row;
      copy.raw["categoryTitle"] = section.title;
      copy.raw["categoryId"] = section.id;
      variants.emplace_back(std::move(copy));
    }
  }
  return variants;
}

std::vector<NutriCategory> categoriesOf(const LegacyReport& report) {
  const std::vector<NutriVariant> variants = variantsOf(report);
  std::vector<NutriCategory> categories;
  for (const Json& value : listIn(report.extra(), "categories")) {
    const Json& object = objectElement(value, "A category");
    NutriCategory category;
    category.id = textIn(object, "id");
    category.title = textIn(object, "title");
    category.checked = countIn(object, "checked");
    category.variantCount = countIn(object, "variants");
    category.typical = countIn(object, "typical");
    category.notRead = countIn(object, "notRead");
    for (const Json& gene : listIn(object, "genes")) {
      const Json& geneObject = objectElement(gene, "A gene");
      category.genes.push_back(
          {textIn(geneObject, "gene"), parseGeneStatus(textIn(geneObject, "status"))});
    }
    category.variants = variantsIn(variants, category.id);
    categories.push_back(std::move(category));
  }
  if (!categories.empty()) {
    return categories;
  }
  for (const LegacySection& section : report.sections()) {
    NutriCategory category;
    category.id = section.id;
    category.title = section.title;
    category.variants = variantsIn(variants, section.id);
    category.checked = category.variantCount = static_cast<std::int64_t>(category.variants.size());
    categories.push_back(std::move(category));
  }
  return categories;
}

std::map<std::string, GeneStatus> geneStatusMap(const std::vector<NutriCategory>& categories) {
  std::map<std::string, GeneStatus> statuses;
  for (const NutriCategory& category : categories) {
    for (const GeneState& state : category.genes) {
      auto [it, inserted] = statuses.try_emplace(state.gene, state.status);
      if (!inserted && state.status < it->second) {
        it->second = state.status;
      }
    }
  }
  return statuses;
}

NutriTotals totalsOf(const LegacyReport& report) {
  const Json& totals = objectIn(report.extra(), "totals");
  return {countIn(totals, "checked"), countIn(totals, "typical"), countIn(totals, "notRead")};
}

std::optional<Upsell> upsellOf(const LegacyReport& report) {
  auto it = report.extra().find("upsell");
  if (it == report.extra().end() || it->is_null()) {
    return std::nullopt;
  }
  const Json& upsell = objectIn(report.extra(), "upsell");
  Upsell result{countIn(upsell, "fullChecked"),
                countIn(upsell, "fullGenes"),
                countIn(upsell, "extraChecked"),
                countIn(upsell, "extraGenes"),
                countIn(upsell, "extraVariants"),
                countIn(upsell, "extraVariantGenes"),
                {}};
  for (const auto& [gene, count] : objectIn(upsell, "extraVariantsByGene").items()) {
    if (count.is_number() && count.get<double>() > 0) {
      result.extraVariantsByGene[gene] = json::asInt(count, gene);
    }
  }
  return result;
}

std::optional<int> pathwayStageOf(std::string_view gene) {
  const auto& stages = pathwayStages();
  for (std::size_t i = 0; i < stages.size(); ++i) {
    const auto& genes = stages[i].genes;
    if (std::find(genes.begin(), genes.end(), gene) != genes.end()) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

std::vector<std::string> nutritionSearchFields(const NutriVariant& variant) {
  const LegacyFinding& row = variant.finding();
  return {row.displayRsid(),
          row.gene,
          row.genotype,
          row.field("categoryTitle"),
          row.field("variation"),
          row.field("geneFunction"),
          row.field("consequences"),
          row.field("encourage"),
          row.field("avoid")};
}

}  // namespace ov
