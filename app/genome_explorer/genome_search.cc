/*
 * Prepares findings for text search, scores matches against a query and ranks genes by SNPs and
 * panels. The index constructor groups findings by trimmed, case-insensitive gene and lower-cases
 * SNP ids and row fields, so that a query only compares strings. searchGenome then gathers gene,
 * panel and SNP hits in that order, sorts them by score and cuts the list. Index and hits point
 * into the caller's findings, so that vector must stay alive and unchanged while either is in use.
 */
#include "app/genome_explorer/genome_search.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "app/genome_explorer/genotype_calls.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

constexpr std::size_t kMaxHits = 60;
constexpr std::size_t kMaxTopGenes = 12;
constexpr std::size_t kShortText = 120;
constexpr std::size_t kSnippetLength = 110;

// Keys match by exact case, hence the two spellings of some. Gene and SNP id are searched through
// the groups and Entry::rsid instead.
constexpr std::array<std::string_view, 20> kNeverSearched = {
    "ALLELES",  "Alleles",  "chrom",     "start_37", "start_38",   "end_37",     "end_38",
    "ref_37",   "ref_38",   "alt_37",    "alt_38",   "rsid",       "Gene",       "gene",
    "genotype", "zygosity", "_zygosity", "Allele",   "Bad Allele", "Good Allele"};

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::vector<std::string> words(std::string_view query) {
  std::vector<std::string> out;
  std::string word;
  for (char c : query) {
    if (isBlank(c)) {
      if (!word.empty())
        out.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty())
    out.push_back(std::move(word));
  return out;
}

std::string withoutBlanks(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (!isBlank(c))
      out += c;
  }
  return out;
}

std::string geneKey(const GenomeFinding& finding) {
  return text::asciiUpperCase(text::trim(finding.gene));
}

}  // namespace

std::string searchSnippet(std::string_view input, std::size_t matchIndex) {
  std::string collapsed;
  bool blank = false;
  for (char c : input) {
    if (isBlank(c)) {
      blank = true;
      continue;
    }
    // A run of blanks becomes one space only when another character follows, so both ends come out
    // trimmed: " a  b " gives "a b".
    if (blank && !collapsed.empty())
      collapsed += ' ';
    blank = false;
    collapsed += c;
  }
  if (collapsed.size() <= kSnippetLength)
    return collapsed;
  const auto clamp = [&](long value) {
    return static_cast<std::size_t>(
        std::clamp<long>(value, 0, static_cast<long>(collapsed.size())));
  };
  // With 300 collapsed characters, a match index of 100 gives 60 to 170, cut at both ends; an
  // index of 10 clamps to 0 and gives 0 to 110, cut only at the end.
  const std::size_t start = clamp(static_cast<long>(matchIndex) - 40);
  const std::size_t end = clamp(static_cast<long>(start) + static_cast<long>(kSnippetLength));
  std::string out;
  if (start > 0)
    out += "…";
  out += text::trim(std::string_view(collapsed).substr(start, end - start));
  if (end < collapsed.size())
    out += "…";
  return out;
}

GenomeSearchIndex::GenomeSearchIndex(const std::vector<GenomeFinding>& findings)
    : findings_(findings) {
  std::map<std::string, std::size_t> groupIndex;
  entries_.reserve(findings.size());
  for (const GenomeFinding& finding : findings) {
    const std::string key = geneKey(finding);
    // The map holds positions, not pointers, because groups_ may reallocate as it grows. Groups
    // keep the order in which their genes first appear.
    auto [it, added] = groupIndex.try_emplace(key, groups_.size());
    if (added)
      groups_.push_back({text::asciiLowerCase(key), GeneHit{finding.gene, {}}});
    groups_[it->second].hit.findings.push_back(&finding);

    Entry entry{&finding, text::asciiLowerCase(finding.rsid), {}};
    for (const auto& [source, row] : finding.rows) {
      if (finding.row(source) == &row)  // a finding counts once per source
        ++findingsBySource_[source];
      if (!row.is_object())
        continue;
      for (const auto& [key, value] : row.items()) {
        if (value.is_null() ||
            std::find(kNeverSearched.begin(), kNeverSearched.end(), key) != kNeverSearched.end())
          continue;
        // The pointer leads to the finding's own row, which still has the original case for the
        // snippet.
        entry.fields.push_back({&value, text::asciiLowerCase(json::textOf(value))});
      }
    }
    entries_.push_back(std::move(entry));
  }
}

std::vector<ScoredHit> searchGenome(const GenomeSearchIndex& index,
                                    const std::vector<const GenomeReportSource*>& sources,
                                    std::string_view query) {
  const std::string q = text::asciiLowerCase(text::trim(query));
  std::vector<ScoredHit> hits;
  // An empty query would be found in every label and field, so short ones stop here.
  if (q.size() < 2)
    return hits;
  const std::vector<std::string> queryWords = words(q);

  std::optional<std::string> alias;
  if (auto target = geneAlias(text::asciiUpperCase(q)))
    alias = text::asciiLowerCase(*target);
  for (const GenomeSearchIndex::Group& group : index.groups_) {
    const std::string& g = group.lowered;
    // Exact names and aliases score highest. A prefix match loses a point per character of the
    // gene name, so shorter names lead: "mth" gives MTHFR 75.
    if (g == q || (alias && g == *alias))
      hits.push_back({group.hit, 100});
    else if (g.starts_with(q))
      hits.push_back({group.hit, 80 - static_cast<int>(g.size())});
  }

  for (const GenomeReportSource* source : sources) {
    // Part of a label is enough: "critical" finds both Critical and Critical WGS when both are in
    // sources.
    if (text::asciiLowerCase(source->label).find(q) == std::string::npos)
      continue;
    const auto counted = index.findingsBySource_.find(source->id);
    const int count = counted == index.findingsBySource_.end() ? 0 : counted->second;
    hits.push_back({PanelHit{source, count}, 70});
  }

  // Lets "rs 1801133" match rs1801133.
  const std::string compactQuery = withoutBlanks(q);
  const bool rsidLike = q.starts_with("rs") && q.size() >= 4;
  for (const GenomeSearchIndex::Entry& entry : index.entries_) {
    const std::string& r = entry.rsid;
    // Each finding yields at most one SNP hit: by exact id, else by id prefix, else by its best
    // field.
    if (r == q || r == compactQuery) {
      hits.push_back({SnpHit{entry.finding, std::nullopt}, 95});
      continue;
    }
    if (rsidLike && r.starts_with(q)) {
      hits.push_back({SnpHit{entry.finding, std::nullopt}, 60});
      continue;
    }
    int best = 0;
    const GenomeSearchIndex::Field* bestField = nullptr;
    for (const GenomeSearchIndex::Field& field : entry.fields) {
      // Every word must occur in this one field, in any order, and may sit inside a longer word.
      if (!std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
            return field.lowered.find(word) != std::string::npos;
          }))
        continue;
      // Lower-casing keeps the length, so the field's own length decides.
      const int score = field.lowered.size() > kShortText ? 20 : 40;
      if (score > best) {
        best = score;
        bestField = &field;
      }
    }
    if (bestField != nullptr)
      hits.push_back(
          {SnpHit{entry.finding, searchSnippet(json::textOf(*bestField->value),
                                               bestField->lowered.find(queryWords.front()))},
           best});
  }

  // Stable, so equal scores keep the order gene, panel, SNP: a prefix hit on a ten-letter gene
  // scores 70 and stays ahead of a panel.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const ScoredHit& a, const ScoredHit& b) { return a.score > b.score; });
  if (hits.size() > kMaxHits)
    hits.resize(kMaxHits);
  return hits;
}

std::vector<ScoredHit> searchGenome(const std::vector<GenomeFinding>& findings,
                                    const std::vector<const GenomeReportSource*>& sources,
                                    std::string_view query) {
  // The temporary index ends with this call, but the hits hold copies or point at the findings and
  // sources, not into the index.
  return searchGenome(GenomeSearchIndex(findings), sources, query);
}

TopGenes topGenes(const std::vector<GenomeFinding>& findings) {
  struct Entry {
    std::string display;
    int snps = 0;
    std::set<std::string> panels;
  };
  std::vector<std::string> order;
  std::map<std::string, Entry> entries;
  for (const GenomeFinding& finding : findings) {
    const std::string key = geneKey(finding);
    // Leaves out findings that name no gene: blank, "intergenic" in any case, or a gene text that
    // repeats the SNP id.
    if (key.empty() || key == "INTERGENIC" || key == text::asciiUpperCase(finding.rsid))
      continue;
    auto [it, added] = entries.try_emplace(key);
    if (added) {
      order.push_back(key);
      it->second.display = std::string(text::trim(finding.gene));
    }
    ++it->second.snps;
    // A set, so several rows from one source count as one panel.
    for (const auto& [source, row] : finding.rows)
      it->second.panels.insert(source);
  }
  std::vector<GeneRank> ranks;
  for (const std::string& key : order) {
    const Entry& entry = entries.at(key);
    ranks.push_back({entry.display, entry.snps, static_cast<int>(entry.panels.size())});
  }
  TopGenes top;
  top.bySnps = ranks;
  // More panels settle a tie in SNPs, and the name settles what is left: 5 SNPs in 3 panels comes
  // before 5 SNPs in 1.
  std::stable_sort(top.bySnps.begin(), top.bySnps.end(), [](const GeneRank& a, const GeneRank& b) {
    if (a.snps != b.snps)
      return a.snps > b.snps;
    if (a.panels != b.panels)
      return a.panels > b.panels;
    return a.gene < b.gene;
  });
  // Filtered from the full ranks, not from a shortened bySnps, so a gene with few SNPs can still
  // enter.
  for (const GeneRank& rank : ranks) {
    if (rank.panels >= 2)
      top.byPanels.push_back(rank);
  }
  std::stable_sort(top.byPanels.begin(), top.byPanels.end(),
                   [](const GeneRank& a, const GeneRank& b) {
                     if (a.panels != b.panels)
                       return a.panels > b.panels;
                     if (a.snps != b.snps)
                       return a.snps > b.snps;
                     return a.gene < b.gene;
                   });
  if (top.bySnps.size() > kMaxTopGenes)
    top.bySnps.resize(kMaxTopGenes);
  if (top.byPanels.size() > kMaxTopGenes)
    top.byPanels.resize(kMaxTopGenes);
  return top;
}

}  // namespace ov
