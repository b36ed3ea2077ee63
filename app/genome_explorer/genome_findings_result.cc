/*
 * Derives from a finished load what the account is missing. The locked states are narrowed to the
 * sources drawn as ghosts, and ghostBands joins those sources with the reference's per-band counts
 * to give drawable bands for each chromosome.
 */
#include "app/genome_explorer/genome_findings_result.h"

#include <algorithm>

namespace ov {

std::vector<ReportLoadState> GenomeFindingsResult::locked() const {
  std::vector<ReportLoadState> out;
  for (const ReportLoadState& state : states) {
    if (state.availability == ReportAvailability::locked)
      out.push_back(state);
  }
  return out;
}

std::vector<const GenomeReportSource*> GenomeFindingsResult::ghostSources(
    std::string_view accountType) const {
  std::vector<const GenomeReportSource*> out;
  // The states are temporary copies, but the collected pointers go to the sources those states
  // refer to, so they outlive this loop.
  for (const ReportLoadState& state : locked()) {
    const GenomeReportSource& source = *state.source;
    if (!source.lockable || source.id == "detox")
      continue;
    if (source.id == "critical_wgs" && accountType != "WGS")
      continue;
    out.push_back(&source);
  }
  return out;
}

int GhostBand::total() const {
  int sum = 0;
  for (const auto& entry : counts)
    sum += entry.second;
  return sum;
}

std::vector<std::pair<std::string, std::vector<GhostBand>>> ghostBands(
    const GenomeReference& reference, const std::vector<const GenomeReportSource*>& sources) {
  // chromosome (first-met order) -> band index -> source -> count
  std::vector<
      std::pair<std::string, std::map<int, std::vector<std::pair<const GenomeReportSource*, int>>>>>
      recorded;
  // Searches linearly to keep chromosomes in first-met order. The returned reference holds only
  // until another chromosome is added, so it must be fetched anew for each one.
  const auto slot = [&recorded](const std::string& chrom) -> auto& {
    for (auto& entry : recorded) {
      if (entry.first == chrom)
        return entry.second;
    }
    recorded.emplace_back(chrom, decltype(recorded)::value_type::second_type{});
    return recorded.back().second;
  };
  for (const GenomeReportSource* source : sources) {
    auto it = reference.lockedBands.find(source->id);
    if (it == reference.lockedBands.end())
      continue;
    for (const auto& [chrom, pairs] : it->second) {
      auto& bands = slot(chrom);
      for (const auto& [index, count] : pairs) {
        auto& counts = bands[index];
        // A source met again for the same band replaces its count instead of adding to it: listed
        // twice with 3 SNPs, it still counts 3.
        auto found = std::find_if(counts.begin(), counts.end(),
                                  [source](const auto& entry) { return entry.first == source; });
        if (found != counts.end())
          found->second = count;
        else
          counts.emplace_back(source, count);
      }
    }
  }
  std::vector<std::pair<std::string, std::vector<GhostBand>>> out;
  for (auto& [chrom, bands] : recorded) {
    const ChromosomeInfo* info = reference.chromosome(chrom);
    if (info == nullptr)
      continue;
    std::vector<GhostBand> ghosts;
    for (auto& [index, counts] : bands) {
      // The sign is tested before the cast, as -1 would turn into a huge unsigned index. With 10
      // bands, 9 is the last index kept and 10 is skipped.
      if (index < 0 || static_cast<std::size_t>(index) >= info->bands.size())
        continue;
      ghosts.push_back({chrom, info->bands[static_cast<std::size_t>(index)], std::move(counts)});
    }
    // A known chromosome is listed even when all its indexes were skipped, so its band list can be
    // empty.
    out.emplace_back(chrom, std::move(ghosts));
  }
  return out;
}

}  // namespace ov
