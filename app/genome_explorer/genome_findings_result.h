#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/genome_explorer/genome_finding.h"
#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/genome_report_source.h"

namespace ov {

// What one explorer load found: the placed findings (by chromosome, then position) and one state
// per source that has one, in source order. A plain value.
struct GenomeFindingsResult {
  std::vector<GenomeFinding> findings;
  std::vector<ReportLoadState> states;

  std::vector<ReportLoadState> locked() const;
  // Sources drawn as ghosts: the locked lockable ones, never detox, critical WGS only for WGS.
  std::vector<const GenomeReportSource*> ghostSources(std::string_view accountType) const;
};

// A band where panels the account lacks read SNPs.
struct GhostBand {
  std::string chrom;
  CytoBand band;
  std::vector<std::pair<const GenomeReportSource*, int>> counts;  // in source order given

  int total() const;
};

// Chromosome -> its ghost bands by ascending band index; chromosomes in the order first met.
std::vector<std::pair<std::string, std::vector<GhostBand>>> ghostBands(
    const GenomeReference& reference, const std::vector<const GenomeReportSource*>& sources);

}  // namespace ov
