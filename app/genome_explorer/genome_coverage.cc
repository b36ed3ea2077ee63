/*
 * Counts report spots per chromosome and turns the counts into the words, colours and bar segments
 * of a coverage chart. computeCoverage builds the table, summarizeCoverage reads it for the text
 * and the common scale, and that scale then goes to coverageBar so that bars of different
 * chromosomes can be compared. The functions keep no state and draw nothing.
 */
#include "app/genome_explorer/genome_coverage.h"

#include <algorithm>

#include "app/genome_explorer/genome_reference.h"
#include "app/genome_explorer/genome_style.h"

namespace ov {
namespace {

// Returns a pointer into the vector, so it holds only while no entry is added. A chromosome that
// is not drawn gives null, and computeCoverage then leaves its counts out.
ChromosomeCoverage* find(GenomeCoverage& coverage, const std::string& chrom) {
  for (auto& [name, counts] : coverage) {
    if (name == chrom)
      return &counts;
  }
  return nullptr;
}

}  // namespace

GenomeCoverage computeCoverage(const std::vector<GenomeFinding>& findings,
                               const std::map<std::string, int>& pendingByChrom,
                               const std::map<std::string, int>& lockedByChrom) {
  GenomeCoverage coverage;
  // Each drawn chromosome gets an entry up front, so one without any spots still has a row of
  // zeros, in drawing order.
  for (const std::string& chrom : drawnChromosomes())
    coverage.emplace_back(chrom, ChromosomeCoverage{});
  for (const GenomeFinding& finding : findings) {
    // A finding without alleles is a no-call.
    if (ChromosomeCoverage* counts = find(coverage, finding.chrom))
      ++(finding.alleles ? counts->read : counts->noCall);
  }
  for (const auto& [chrom, count] : pendingByChrom) {
    if (ChromosomeCoverage* counts = find(coverage, chrom))
      counts->pending += count;
  }
  for (const auto& [chrom, count] : lockedByChrom) {
    if (ChromosomeCoverage* counts = find(coverage, chrom))
      counts->locked += count;
  }
  return coverage;
}

CoverageSummary summarizeCoverage(const GenomeCoverage& coverage, const std::string& accountType) {
  ChromosomeCoverage sum;
  CoverageSummary summary;
  for (const auto& [chrom, counts] : coverage) {
    sum.read += counts.read;
    sum.noCall += counts.noCall;
    sum.pending += counts.pending;
    sum.locked += counts.locked;
    // The scale starts at 1, so it stays usable as a divisor when the totals are all zero.
    summary.scale = std::max(summary.scale, counts.total());
  }
  // Pending and locked spots stay out of this sentence: 12 read, 2 no-call and 3 pending give "12
  // of 14".
  summary.heading = sum.read + sum.noCall > 0
                        ? std::to_string(sum.read) + " of " +
                              std::to_string(sum.read + sum.noCall) +
                              " report spots on your map have a reading in your data."
                        : "No report spots are on your map yet.";
  std::vector<std::string> sentences;
  if (sum.noCall > 0) {
    sentences.push_back(std::to_string(sum.noCall) + " " +
                        (sum.noCall == 1 ? "spot has" : "spots have") + " no reading (a no-call)" +
                        (accountType == "Microarray"
                             ? "; whole genome sequencing reads nearly every position"
                             : "") +
                        ".");
  }
  if (sum.pending > 0) {
    sentences.push_back("Up to " + std::to_string(sum.pending) +
                        " more spots sit in panels you have that are not on your map yet.");
  }
  if (sum.locked > 0)
    sentences.push_back("Panels you have not unlocked would add up to " +
                        std::to_string(sum.locked) + " more (gold).");
  if (sum.noCall == 0 && sum.pending == 0)
    sentences.push_back("Every spot in your panels has a reading.");
  for (const std::string& sentence : sentences)
    summary.detail += (summary.detail.empty() ? "" : " ") + sentence;
  summary.legend = {{"Read in your data", GenomeStyle::teal}, {"No-call", GenomeStyle::noCall}};
  if (sum.pending > 0)
    summary.legend.push_back({"Your panels not added yet", GenomeStyle::notOnMap});
  if (sum.locked > 0)
    summary.legend.push_back({"Panels you have not unlocked", GenomeStyle::gold});
  return summary;
}

std::vector<CoverageSegment> coverageBar(const ChromosomeCoverage& c, int scale, double width) {
  const int total = c.total();
  const double unit = width / std::max(scale, 1);
  // An end is rounded only where no other segment with a count lies beyond it. With 6 read, 2
  // no-call, 2 locked, scale 20 and width 200, one spot is 10 wide: read is 60 with a round start,
  // no-call 20 with square ends, locked 20 with a round end.
  const std::vector<CoverageSegment> all = {
      {c.read * unit, GenomeStyle::teal, true, total == c.read},
      {c.noCall * unit, GenomeStyle::noCall, c.read == 0, c.locked + c.pending == 0},
      {c.pending * unit, GenomeStyle::notOnMap, c.read + c.noCall == 0, c.locked == 0},
      {c.locked * unit, GenomeStyle::gold, total == c.locked, true},
  };
  std::vector<CoverageSegment> shown;
  for (const CoverageSegment& segment : all) {
    // Dropping empty segments leaves the caps right, because they were worked out from the counts
    // and not from the position in this list.
    if (segment.width > 0)
      shown.push_back(segment);
  }
  return shown;
}

std::string coverageCount(const ChromosomeCoverage& c) {
  // Locked SNPs have their own column.
  if (c.read + c.noCall + c.pending == 0)
    return "";
  // With pending spots alone the fraction is still written, as in "0/0 +4".
  std::string out = std::to_string(c.read) + "/" + std::to_string(c.read + c.noCall);
  if (c.pending >= 1)
    out += " +" + std::to_string(c.pending);
  return out;
}

std::string coverageLocked(const ChromosomeCoverage& c) {
  return c.locked >= 1 ? "+" + std::to_string(c.locked) : "";
}

}  // namespace ov
