/*
 * Prepares the report's gene rows for the cards and the table, without any widgets. For the cards,
 * hormoneGeneCardRows first completes the rows with genes known only from SNP rows, and
 * listHormoneGenes then counts, filters and groups them. The table skips that step and only sorts.
 * The results hold HormoneGene views that point into the row vectors, so those vectors must
 * neither go away nor be changed while a result is in use.
 */
#include "app/hormone/hormone_gene_cards.h"

#include <algorithm>
#include <set>

#include "app/hormone/hormone_pathways.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

constexpr const char* kNoVariantsEffect =
    "You carry none of the variants studied in this gene, so it is expected to work as usual.";

// Known pathways rank from 0 to 11, so 999 puts the others behind them.
std::size_t rankOf(const std::string& pathway) {
  return hormonePathwayRank(pathway).value_or(999);
}

std::string textOrEmpty(const json::Json& row, const char* key) {
  const auto found = row.find(key);
  return found == row.end() || found->is_null() ? "" : json::textOf(*found);
}

}  // namespace

// Unmeasured and unknown do not count as changed, so such genes are left out under the "Changed"
// filter.
bool isChangedTrend(GeneTrend trend) {
  return trend == GeneTrend::up || trend == GeneTrend::down || trend == GeneTrend::changed;
}

std::vector<json::Json> hormoneGeneCardRows(const std::vector<json::Json>& geneRows,
                                            const std::vector<json::Json>& snpRows) {
  std::vector<json::Json> rows = geneRows;
  std::set<std::string> known;
  for (const json::Json& row : geneRows)
    known.insert(text::asciiUpperCase(HormoneGene(row).symbol()));
  std::set<std::string> made;
  for (const json::Json& snp : snpRows) {
    if (!snp.is_object())
      continue;
    // The row is known to be an object here, which textOrEmpty relies on for its lookup.
    const std::string symbol(text::trim(textOrEmpty(snp, "Gene")));
    if (symbol.empty() || known.contains(text::asciiUpperCase(symbol)) || made.contains(symbol))
      continue;
    made.insert(symbol);
    // The keys are those HormoneGene reads. "typical" makes trendOf return typical, so the row
    // adds to the total but not to the changed count. The name and pathway come from the first SNP
    // row with this symbol.
    rows.push_back(json::Json{{"Gene", symbol},
                              {"Full Gene Name", textOrEmpty(snp, "Full Gene Name")},
                              {"Pathway", textOrEmpty(snp, "Pathway")},
                              {"Overall Gene Activity", "typical"},
                              {"Effect on Hormone Balance", kNoVariantsEffect},
                              {"_noVariants", true}});
  }
  return rows;
}

HormoneGeneCardsListing listHormoneGenes(const std::vector<json::Json>& rows, bool changedOnly) {
  HormoneGeneCardsListing listing;
  listing.total = static_cast<int>(rows.size());
  std::vector<std::string> order;
  for (const json::Json& row : rows) {
    const HormoneGene gene(row);
    const bool changed = isChangedTrend(gene.trend());
    // Counted before the filter, so the numbers do not depend on changedOnly: trends up, typical
    // and down give 2 of 3 either way, while the filtered groups hold two genes.
    listing.changed += changed ? 1 : 0;
    if (changedOnly && !changed)
      continue;
    const std::string pathway = gene.pathway();
    auto group = std::find_if(listing.groups.begin(), listing.groups.end(),
                              [&](const HormoneGeneGroup& g) { return g.pathway == pathway; });
    if (group == listing.groups.end()) {
      listing.groups.push_back({pathway, {}});
      // push_back may move the groups in memory, so the iterator is taken anew.
      group = std::prev(listing.groups.end());
    }
    group->genes.push_back(gene);
  }
  // Groups stand in the order first met; the stable sort keeps that order among pathways with the
  // same rank, which are the unknown ones.
  std::stable_sort(listing.groups.begin(), listing.groups.end(),
                   [](const HormoneGeneGroup& a, const HormoneGeneGroup& b) {
                     return rankOf(a.pathway) < rankOf(b.pathway);
                   });
  return listing;
}

std::vector<HormoneGene> hormoneGeneTableRows(const std::vector<json::Json>& geneRows) {
  std::vector<HormoneGene> genes;
  for (const json::Json& row : geneRows)
    genes.emplace_back(row);
  // Sorts the views, not the rows, so geneRows keeps its order and genes of one pathway stay in
  // report order.
  std::stable_sort(genes.begin(), genes.end(), [](const HormoneGene& a, const HormoneGene& b) {
    return rankOf(a.pathway()) < rankOf(b.pathway());
  });
  return genes;
}

std::string hormoneCopiesLine(const HormoneGene& gene) {
  const std::string copy1 = gene.copy1();
  const std::string copy2 = gene.copy2();
  if (copy1.empty() && copy2.empty())
    return "";
  return "Copy 1: " + (copy1.empty() ? std::string("—") : copy1) +
         "\nCopy 2: " + (copy2.empty() ? std::string("—") : copy2);
}

}  // namespace ov
