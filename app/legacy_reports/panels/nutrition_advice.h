#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/legacy_reports/panels/nutrition_logic.h"

namespace ov {

// Merges the "encourage" and "avoid" texts of the variants into ranked suggestions (advice
// summary) and per-item balances of genes for and against.

struct AdviceItem {
  std::string text;
  double score = 0;
  std::vector<NutriVariant> variants;

  std::vector<std::string> genes() const;
};

struct MixedItem {
  std::string text;
  std::vector<NutriVariant> encourage;
  std::vector<NutriVariant> avoid;
};

struct AdviceSummary {
  std::vector<AdviceItem> encourage;
  std::vector<AdviceItem> avoid;
  std::vector<MixedItem> mixed;
  std::vector<AdviceItem> lifestyle;
};

struct GeneShare {
  std::string gene;
  double vote = 0;
  std::vector<NutriVariant> variants;

  bool twoCopies() const;
};

enum class SignalTier { strong, moderate, single, mixed };

struct BalanceItem {
  std::string text;
  std::vector<GeneShare> take;
  std::vector<GeneShare> limit;

  double takeScore() const;
  double limitScore() const;
  double size() const;
  SignalTier tier() const;
};

enum class AdviceScoring { ranked, basic };

std::vector<std::string> splitAdvice(const std::string& text);
std::string adviceKey(const std::string& text);
// Genes in first-met order, each with its variants in list order.
std::vector<std::pair<std::string, std::vector<NutriVariant>>> byGene(
    const std::vector<NutriVariant>& variants);
double geneVote(const std::string& gene, const std::vector<NutriVariant>& variants);
double adviceScore(const std::vector<NutriVariant>& variants);
AdviceSummary adviceOf(const std::vector<NutriVariant>& variants,
                       AdviceScoring scoring = AdviceScoring::ranked);
std::vector<BalanceItem> balanceOf(const std::vector<NutriVariant>& variants);
SignalTier tierOf(const std::vector<GeneShare>& shares);
// The genes of the variants, each once, in first-met order.
std::vector<std::string> distinctGenes(const std::vector<NutriVariant>& variants);
// The texts with `separator` between them.
std::string joinedTexts(const std::vector<std::string>& parts, const std::string& separator);
// Habits rather than things to take or limit.
bool isLifestyleAdvice(const std::string& label);

}  // namespace ov
