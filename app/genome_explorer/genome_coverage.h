#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/genome_explorer/genome_finding.h"

namespace ov {

struct ChromosomeCoverage {
  int read = 0;
  int noCall = 0;
  int locked = 0;
  int pending = 0;

  int total() const { return read + noCall + locked + pending; }
  bool operator==(const ChromosomeCoverage&) const = default;
};

// Chromosomes 1 to 22, X, Y in order, each with its counts.
using GenomeCoverage = std::vector<std::pair<std::string, ChromosomeCoverage>>;

GenomeCoverage computeCoverage(const std::vector<GenomeFinding>& findings,
                               const std::map<std::string, int>& pendingByChrom,
                               const std::map<std::string, int>& lockedByChrom);

struct CoverageLegendEntry {
  std::string label;
  std::uint32_t color = 0;
};

// The words above the bars.
struct CoverageSummary {
  std::string heading;
  std::string detail;
  std::vector<CoverageLegendEntry> legend;
  int scale = 1;  // the largest chromosome total, at least 1: all bars share it
};

CoverageSummary summarizeCoverage(const GenomeCoverage& coverage, const std::string& accountType);

// One segment of a chromosome's bar.
struct CoverageSegment {
  double width = 0;
  std::uint32_t color = 0;
  bool capStart = false;
  bool capEnd = false;

  bool operator==(const CoverageSegment&) const = default;
};

// The segments with room, in the order read, no-call, pending, locked.
std::vector<CoverageSegment> coverageBar(const ChromosomeCoverage& counts, int scale, double width);
// "12/14 +3", or empty for a chromosome without counts.
std::string coverageCount(const ChromosomeCoverage& counts);
// "+5", or empty.
std::string coverageLocked(const ChromosomeCoverage& counts);

}  // namespace ov
