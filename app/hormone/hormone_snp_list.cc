/*
 * Prepares HormoneSnp records for display in two forms: a filtered, grouped listing for cards, and
 * a flat sorted list with column definitions for a table. listHormoneSnps first counts over the
 * full input, then filters and groups, so the counts do not move with the search. The results hold
 * pointers into the caller's vector, which must be neither destroyed nor resized while they are in
 * use. Both forms treat unread copies as -1, below zero copies.
 */
#include "app/hormone/hormone_snp_list.h"

#include <algorithm>
#include <map>

#include "app/hormone/hormone_pathways.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

// Only the text is lowered here, so the part must already be in lower case.
bool contains(const std::string& text, const std::string& part) {
  return text::toLowerCase(text).find(part) != std::string::npos;
}

bool matches(const HormoneSnp& snp, const std::string& query) {
  return contains(snp.gene, query) || contains(snp.rsid, query) || contains(snp.fullName, query) ||
         contains(hormonePathwayTitle(snp.pathway), query);
}

void sortByCopiesThenGene(std::vector<const HormoneSnp*>& snps) {
  std::stable_sort(snps.begin(), snps.end(), [](const HormoneSnp* a, const HormoneSnp* b) {
    // Descending order with -1 for unread gives 2, 1, 0, then not read; equal counts fall back to
    // the gene name.
    const int ca = a->copies.value_or(-1);
    const int cb = b->copies.value_or(-1);
    if (ca != cb)
      return ca > cb;
    return a->gene < b->gene;
  });
}

std::string dashWhenEmpty(const std::string& text) {
  return text.empty() ? "—" : text;
}

// Actions are withheld when the effect is not established, even if the row has a text for them.
std::string actionText(const HormoneSnp& snp, const std::string& text) {
  return snp.noEstablishedEffect() ? "—" : text;
}

}  // namespace

HormoneSnpListing listHormoneSnps(const std::vector<HormoneSnp>& snps, bool carriedOnly,
                                  const std::string& query) {
  HormoneSnpListing listing;
  listing.total = static_cast<int>(snps.size());
  std::map<std::string, std::pair<int, int>> counts;  // pathway: carried, total
  for (const HormoneSnp& snp : snps) {
    listing.carried += snp.carried() ? 1 : 0;
    listing.notRead += snp.copies ? 0 : 1;
    // The overall carried and total figures include variants with no established effect, but the
    // pathway counts leave them out, so the pathway totals can add up to less than the overall
    // total.
    if (!snp.noEstablishedEffect()) {
      auto& [carried, total] = counts[snp.pathway];
      carried += snp.carried() ? 1 : 0;
      ++total;
    }
  }
  // Lowered once for all comparisons, as contains expects. A query of blanks becomes empty and
  // filters nothing.
  const std::string lowered = text::toLowerCase(text::trim(query));
  std::vector<std::string> order;
  std::map<std::string, std::vector<const HormoneSnp*>> grouped;
  for (const HormoneSnp& snp : snps) {
    if ((carriedOnly && !snp.carried()) || (!lowered.empty() && !matches(snp, lowered)))
      continue;
    if (snp.noEstablishedEffect()) {
      listing.noEffect.push_back(&snp);
      continue;
    }
    // The map iterates alphabetically, so order notes each pathway when its first matching SNP
    // turns up.
    auto [found, added] = grouped.try_emplace(snp.pathway);
    if (added)
      order.push_back(snp.pathway);
    found->second.push_back(&snp);
  }
  // A pathway without a rank gets the number of titles as its rank. Unranked pathways therefore
  // tie, and the stable sort keeps them in the order they were first met.
  std::stable_sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
    return hormonePathwayRank(a).value_or(kHormonePathwayTitles.size()) <
           hormonePathwayRank(b).value_or(kHormonePathwayTitles.size());
  });
  for (const std::string& pathway : order) {
    // Each pathway is in order once, so its rows can be moved out of the map.
    HormoneSnpGroup group{pathway, std::move(grouped[pathway]), counts[pathway].first,
                          counts[pathway].second};
    sortByCopiesThenGene(group.snps);
    listing.groups.push_back(std::move(group));
  }
  sortByCopiesThenGene(listing.noEffect);
  return listing;
}

// Positions matter: kHormoneSnpCopiesColumn is 4 and must remain the index of "Copies" when
// columns are added or moved.
const std::vector<HormoneSnpColumn> kHormoneSnpColumns = {
    {"Pathway", 170, [](const HormoneSnp& s) { return hormonePathwayTitle(s.pathway); }},
    {"Gene", 80, [](const HormoneSnp& s) { return s.gene; }},
    {"rsID", 100, [](const HormoneSnp& s) { return s.rsid; }},
    {"Genotype", 80, [](const HormoneSnp& s) { return dashWhenEmpty(s.genotype); }},
    {"Copies", 80, [](const HormoneSnp& s) { return s.copiesLabel(); }},
    {"What it means for you", 280, [](const HormoneSnp& s) { return s.effectForYou(); }},
    {"Lifestyle and supplements", 260,
     [](const HormoneSnp& s) { return actionText(s, s.nonPharma); }},
    {"Medications to discuss", 220, [](const HormoneSnp& s) { return actionText(s, s.pharma); }},
    {"Things to limit", 220, [](const HormoneSnp& s) { return actionText(s, s.avoid); }},
};

std::vector<const HormoneSnp*> sortHormoneSnps(const std::vector<HormoneSnp>& snps, int column,
                                               bool ascending) {
  std::vector<const HormoneSnp*> rows;
  rows.reserve(snps.size());
  for (const HormoneSnp& snp : snps)
    rows.push_back(&snp);
  if (column == kHormoneSnpCopiesColumn) {
    // Compared as numbers, because as text "no copies" would come after "1 copy" and "2 copies".
    std::stable_sort(rows.begin(), rows.end(),
                     [ascending](const HormoneSnp* a, const HormoneSnp* b) {
                       const int ca = a->copies.value_or(-1);
                       const int cb = b->copies.value_or(-1);
                       return ascending ? ca < cb : ca > cb;
                     });
    return rows;
  }
  // A column outside the list makes at() throw std::out_of_range; a negative one turns into a huge
  // index and throws too.
  const auto& text = kHormoneSnpColumns.at(static_cast<std::size_t>(column)).text;
  // Cell texts are built once per row instead of in each comparison.
  std::map<const HormoneSnp*, std::string> cells;
  for (const HormoneSnp* row : rows)
    cells[row] = text(*row);
  std::stable_sort(rows.begin(), rows.end(), [&](const HormoneSnp* a, const HormoneSnp* b) {
    return ascending ? cells[a] < cells[b] : cells[b] < cells[a];
  });
  return rows;
}

}  // namespace ov
