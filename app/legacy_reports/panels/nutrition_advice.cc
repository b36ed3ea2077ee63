/*
 * Turns free-text advice attached to variants into two results: a ranked summary of suggestions
 * and a per-item balance of genes for and against. Both start in collect, which splits each text
 * into parts and files them under a normalised key with the indices of the variants that gave
 * them. adviceOf then sorts each key into mixed, lifestyle, encourage or avoid and scores the
 * one-sided ones; balanceOf instead keeps both sides as gene shares and grades them by tier.
 * Scores rest on geneVote, which damps repeated variants of one gene, so agreement between genes
 * outweighs many hits in one.
 */
#include "app/legacy_reports/panels/nutrition_advice.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "platform/text/lower_case_map.h"
#include "platform/text/regex.h"

namespace ov {
namespace {

// Trim, collapse white-space runs to one blank, then drop a trailing run of dots and white space.
std::string cleanPart(const std::string& part) {
  // The patterns are static so that each is built once, on the first call. Dots inside the text
  // survive: " vit.  D .. " becomes "vit. D", while "..." becomes empty.
  static const text::Regex kEdges("^\\s+|\\s+$");
  static const text::Regex kRuns("\\s+");
  static const text::Regex kTrailingDots("[.\\s]+$");
  return kTrailingDots.replaceAll(kRuns.replaceAll(kEdges.replaceAll(part, ""), " "), "");
}

// Suggestions keyed by adviceKey, in insertion order; entries hold indices into the variants.
struct AdviceTables {
  using Table = std::vector<std::pair<std::string, std::vector<std::size_t>>>;
  Table encourage;
  Table avoid;
  // Shared by both tables, so an item has one wording whichever side it is on.
  std::map<std::string, std::string> labels;

  // Null means no variant put the key on this side; a found list has at least one index, since add
  // creates an entry and fills it in the same pass. The pointer goes into the table, so it holds
  // only while the table is not added to.
  static const std::vector<std::size_t>* find(const Table& table, const std::string& key) {
    for (const auto& [k, indices] : table) {
      if (k == key) {
        return &indices;
      }
    }
    return nullptr;
  }

  // Encourage keys first, then the avoid keys not among them.
  std::vector<std::string> visitingOrder() const {
    std::vector<std::string> keys;
    for (const auto& entry : encourage) {
      keys.push_back(entry.first);
    }
    for (const auto& entry : avoid) {
      if (!find(encourage, entry.first)) {
        keys.push_back(entry.first);
      }
    }
    return keys;
  }

  // Files each part of `text` under its key for one variant. Variants arrive in ascending order,
  // so each index list is ascending too and pick keeps the order of the input.
  void add(Table& table, const std::string& text, std::size_t variant) {
    for (const std::string& part : splitAdvice(text)) {
      std::string key = adviceKey(part);
      if (key.empty()) {
        continue;
      }
      // try_emplace keeps the wording met first: after "Possibly Fish", a later "fish" joins the
      // same key but the label stays "Possibly Fish".
      labels.try_emplace(key, part);
      auto entry =
          std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == key; });
      if (entry == table.end()) {
        table.emplace_back(key, std::vector<std::size_t>{});
        entry = std::prev(table.end());
      }
      // A variant that names the same item twice on one side is listed once, so it cannot count
      // twice in a score.
      if (std::find(entry->second.begin(), entry->second.end(), variant) == entry->second.end()) {
        entry->second.push_back(variant);
      }
    }
  }
};

// The indices stored here refer to this very list; pick must be given the same list in the same
// order.
AdviceTables collect(const std::vector<NutriVariant>& variants) {
  AdviceTables tables;
  for (std::size_t i = 0; i < variants.size(); ++i) {
    tables.add(tables.encourage, variants[i].finding().field("encourage"), i);
    tables.add(tables.avoid, variants[i].finding().field("avoid"), i);
  }
  return tables;
}

std::vector<NutriVariant> pick(const std::vector<NutriVariant>& variants,
                               const std::vector<std::size_t>& indices) {
  std::vector<NutriVariant> picked;
  picked.reserve(indices.size());
  for (std::size_t index : indices) {
    picked.push_back(variants[index]);
  }
  return picked;
}

// Groups one side's variants by gene and orders the genes by falling vote. A null side, meaning
// the key is absent there, gives no shares.
std::vector<GeneShare> sharesOf(const std::vector<NutriVariant>& all,
                                const std::vector<std::size_t>* side) {
  std::vector<GeneShare> shares;
  if (!side) {
    return shares;
  }
  for (auto& [gene, variants] : byGene(pick(all, *side))) {
    // The vote has to be taken before the variants are moved into the share on the next line.
    double vote = geneVote(gene, variants);
    shares.push_back({gene, vote, std::move(variants)});
  }
  // Being stable, the sort leaves genes with equal votes in first-met order.
  std::stable_sort(shares.begin(), shares.end(),
                   [](const GeneShare& a, const GeneShare& b) { return a.vote > b.vote; });
  return shares;
}

double sumOfVotes(const std::vector<GeneShare>& shares) {
  return std::accumulate(shares.begin(), shares.end(), 0.0,
                         [](double sum, const GeneShare& s) { return sum + s.vote; });
}

}  // namespace

std::vector<std::string> AdviceItem::genes() const {
  std::vector<std::string> genes;
  for (const NutriVariant& variant : variants) {
    if (std::find(genes.begin(), genes.end(), variant.gene()) == genes.end()) {
      genes.push_back(variant.gene());
    }
  }
  return genes;
}

// Both conditions must hold for the same variant: an unusual call with two copies does not count,
// even beside a usual one with a single copy.
bool GeneShare::twoCopies() const {
  return std::any_of(variants.begin(), variants.end(),
                     [](const NutriVariant& v) { return v.copies() >= 2 && !v.unusual(); });
}

double BalanceItem::takeScore() const {
  return sumOfVotes(take);
}
double BalanceItem::limitScore() const {
  return sumOfVotes(limit);
}
// The stronger side counts, not the sum: 2.5 for and 1 against gives 2.5.
double BalanceItem::size() const {
  return std::max(takeScore(), limitScore());
}

// Genes on both sides make the item mixed however uneven the votes are; otherwise the tier comes
// from the one side that has genes.
SignalTier BalanceItem::tier() const {
  if (!take.empty() && !limit.empty()) {
    return SignalTier::mixed;
  }
  return tierOf(take.empty() ? limit : take);
}

// Splits at commas and semicolons outside parentheses: "Fish (salmon, trout); kale., N/A" gives
// "Fish (salmon, trout)" and "kale". An unclosed parenthesis keeps the rest of the text in one
// part.
std::vector<std::string> splitAdvice(const std::string& text) {
  std::vector<std::string> parts(1);
  int depth = 0;
  for (char c : text) {
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // Clamped at zero, so a stray closing parenthesis does not stop later separators from
      // splitting.
      depth = std::max(0, depth - 1);
    } else if ((c == ',' || c == ';') && depth == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  std::vector<std::string> kept;
  for (const std::string& part : parts) {
    std::string cleaned = cleanPart(part);
    std::string lowered = text::toLowerCase(cleaned);
    // Tested after cleaning and lowering, so that "N/A." is recognised as a placeholder too.
    if (cleaned.empty() || lowered == "n/a" || lowered == "none" || lowered == "-") {
      continue;
    }
    kept.push_back(std::move(cleaned));
  }
  return kept;
}

// Makes wordings comparable by lowering the case and dropping a leading hedge: "Possibly
// Magnesium" and "magnesium" share the key "magnesium". Lowering comes first because the hedge
// pattern is in lower case.
std::string adviceKey(const std::string& text) {
  static const text::Regex kHedge("^(possibly|maybe|consider)\\s+");
  static const text::Regex kEdges("^\\s+|\\s+$");
  return kEdges.replaceAll(kHedge.replaceAll(text::toLowerCase(text), ""), "");
}

std::vector<std::pair<std::string, std::vector<NutriVariant>>> byGene(
    const std::vector<NutriVariant>& variants) {
  std::vector<std::pair<std::string, std::vector<NutriVariant>>> groups;
  for (const NutriVariant& variant : variants) {
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& g) { return g.first == variant.gene(); });
    if (group == groups.end()) {
      groups.emplace_back(variant.gene(), std::vector<NutriVariant>{variant});
    } else {
      group->second.push_back(variant);
    }
  }
  return groups;
}

// Sums the gene's weights, largest first, with falling factors, so the result does not depend on
// the order of the variants. Weights 2, 1, 1 give 2 + 0.5 + 0.25 = 2.75, or 2 + 1 + 0.5 = 3.5 for
// MTHFR.
double geneVote(const std::string& gene, const std::vector<NutriVariant>& variants) {
  std::vector<double> weights;
  for (const NutriVariant& variant : variants) {
    weights.push_back(variant.weight());
  }
  std::sort(weights.begin(), weights.end(), std::greater<>());
  // MTHFR counts one step later: its first two weights count in full.
  static const double kDefault[] = {1.0, 0.5, 0.25};
  static const double kMthfr[] = {1.0, 1.0, 0.5, 0.25};
  const bool mthfr = gene == "MTHFR";
  const double* factors = mthfr ? kMthfr : kDefault;
  const std::size_t count = mthfr ? 4 : 3;
  double vote = 0;
  // Weights past the last factor add nothing: the fourth for most genes, the fifth for MTHFR.
  for (std::size_t i = 0; i < weights.size() && i < count; ++i) {
    vote += weights[i] * factors[i];
  }
  return vote;
}

// Damping applies within a gene, not across genes: three variants of weight 1 score 1.75 in one
// gene but 3 in three genes other than MTHFR.
double adviceScore(const std::vector<NutriVariant>& variants) {
  double score = 0;
  for (const auto& [gene, geneVariants] : byGene(variants)) {
    score += geneVote(gene, geneVariants);
  }
  return score;
}

std::vector<std::string> distinctGenes(const std::vector<NutriVariant>& variants) {
  std::vector<std::string> genes;
  for (const auto& v : variants) {
    if (std::find(genes.begin(), genes.end(), v.gene()) == genes.end())
      genes.push_back(v.gene());
  }
  return genes;
}

std::string joinedTexts(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i)
    out += (i == 0 ? "" : separator) + parts[i];
  return out;
}

bool isLifestyleAdvice(const std::string& label) {
  // The first group must open the label, while the alternatives after it match anywhere, so
  // "Reduce salt" and "Less stress" both match.
  static const text::Regex kPattern(
      "^(be |get |limit|reduce|increase|minimi[sz]e|manage|monitor|check|keep|stay|try |do "
      "|practice|exercise|sleep)|exposure|sources of|stress|sleep|exercise|smok|sun "
      "|sunlight|fasting|cold |heat |sauna|meditat",
      text::Regex::caseInsensitive);
  return kPattern.contains(label);
}

AdviceSummary adviceOf(const std::vector<NutriVariant>& variants, AdviceScoring scoring) {
  const bool basic = scoring == AdviceScoring::basic;
  const AdviceTables tables = collect(variants);
  AdviceSummary summary;
  for (const std::string& key : tables.visitingOrder()) {
    const std::string& label = tables.labels.at(key);
    const auto* encouraged = AdviceTables::find(tables.encourage, key);
    const auto* avoided = AdviceTables::find(tables.avoid, key);
    // Checked before the lifestyle test, so a habit that is both encouraged and avoided is listed
    // as mixed. Mixed items get no score.
    if (encouraged && avoided) {
      summary.mixed.push_back({label, pick(variants, *encouraged), pick(variants, *avoided)});
      continue;
    }
    // visitingOrder yields only keys found in at least one table, so `avoided` is non-null when
    // `encouraged` is null.
    std::vector<NutriVariant> side = pick(variants, encouraged ? *encouraged : *avoided);
    // Basic scoring is a plain sum of basicWeight without damping by gene. Either way the score is
    // taken before `side` is moved into the item.
    double score = basic ? std::accumulate(side.begin(), side.end(), 0.0,
                                           [](double sum, const NutriVariant& v) {
                                             return sum + v.basicWeight();
                                           })
                         : adviceScore(side);
    AdviceItem item{label, score, std::move(side)};
    if (isLifestyleAdvice(label)) {
      summary.lifestyle.push_back(std::move(item));
    } else if (encouraged) {
      summary.encourage.push_back(std::move(item));
    } else {
      summary.avoid.push_back(std::move(item));
    }
  }
  // Higher score first, then, in ranked scoring only, more distinct genes, then the text without
  // regard to case.
  auto ranked = [basic](const AdviceItem& a, const AdviceItem& b) {
    if (a.score != b.score) {
      return a.score > b.score;
    }
    if (!basic) {
      auto genesA = a.genes().size();
      auto genesB = b.genes().size();
      if (genesA != genesB) {
        return genesA > genesB;
      }
    }
    return text::toLowerCase(a.text) < text::toLowerCase(b.text);
  };
  std::stable_sort(summary.encourage.begin(), summary.encourage.end(), ranked);
  std::stable_sort(summary.avoid.begin(), summary.avoid.end(), ranked);
  std::stable_sort(summary.lifestyle.begin(), summary.lifestyle.end(), ranked);
  std::stable_sort(summary.mixed.begin(), summary.mixed.end(),
                   [](const MixedItem& a, const MixedItem& b) {
                     return text::toLowerCase(a.text) < text::toLowerCase(b.text);
                   });
  return summary;
}

// Unlike adviceOf, this leaves out lifestyle items even when they have genes on both sides.
std::vector<BalanceItem> balanceOf(const std::vector<NutriVariant>& variants) {
  const AdviceTables tables = collect(variants);
  std::vector<BalanceItem> items;
  for (const std::string& key : tables.visitingOrder()) {
    const std::string& label = tables.labels.at(key);
    if (isLifestyleAdvice(label)) {
      continue;
    }
    items.push_back({label, sharesOf(variants, AdviceTables::find(tables.encourage, key)),
                     sharesOf(variants, AdviceTables::find(tables.avoid, key))});
  }
  std::stable_sort(items.begin(), items.end(), [](const BalanceItem& a, const BalanceItem& b) {
    // Compares by enumerator order, so strong comes first and mixed last; reordering SignalTier
    // would reorder the list.
    if (a.tier() != b.tier()) {
      return a.tier() < b.tier();
    }
    if (a.size() != b.size()) {
      return a.size() > b.size();
    }
    return text::toLowerCase(a.text) < text::toLowerCase(b.text);
  });
  return items;
}

// Two copies lift the tier by one step: one gene goes from single to moderate, two genes from
// moderate to strong. Three genes are strong without it. An empty list yields single.
SignalTier tierOf(const std::vector<GeneShare>& shares) {
  const std::size_t genes = shares.size();
  const bool two =
      std::any_of(shares.begin(), shares.end(), [](const GeneShare& s) { return s.twoCopies(); });
  if (genes >= 3 || (genes >= 2 && two)) {
    return SignalTier::strong;
  }
  if (genes == 2 || two) {
    return SignalTier::moderate;
  }
  return SignalTier::single;
}

}  // namespace ov
