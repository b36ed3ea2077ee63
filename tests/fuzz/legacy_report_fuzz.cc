// A legacy report file as downloaded: the reader, then what the report views compute from it
// (categories, totals, advice, balance bars, pathway chips, search fields).
#include <optional>
#include <set>

#include "app/legacy_reports/legacy_report.h"
#include "app/legacy_reports/panels/detox_pathway_layout.h"
#include "app/legacy_reports/panels/nutrition_advice.h"
#include "app/legacy_reports/panels/nutrition_balance_layout.h"
#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/zygosity.h"
#include "tests/fuzz/legacy_report_input.h"

// Reads the input as a report and stops early when it is refused. Variants and categories drawn
// from an accepted report feed the later steps: variants give the advice and balance items,
// categories give the gene statuses behind the pathway chips. Results are discarded, so only a
// crash, a sanitizer report or an escaping exception counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<ov::LegacyReport> read = ov::fuzz::legacyReportOf(data, size);
  if (!read)
    return 0;
  const ov::LegacyReport& report = *read;
  for (const auto& section : report.sections()) {
    for (const auto& row : section.rows) {
      (void)row.displayRsid();
      (void)ov::parseZygosity(row.zygosityRaw);
    }
  }
  const auto variants = ov::variantsOf(report);
  const auto categories = ov::categoriesOf(report);
  const auto statuses = ov::geneStatusMap(categories);
  (void)ov::totalsOf(report);
  (void)ov::upsellOf(report);
  for (const auto& variant : variants) {
    (void)ov::nutritionSearchFields(variant);
    (void)ov::pathwayStageOf(variant.gene());
    (void)variant.weight();
    (void)variant.genotypeFreqPct();
    (void)variant.uncommon();
  }
  (void)ov::adviceOf(variants, ov::AdviceScoring::ranked);
  (void)ov::adviceOf(variants, ov::AdviceScoring::basic);
  const auto items = ov::balanceOf(variants);
  // One scale is taken from all the items together and used for both sides of each, so it is
  // computed before the loop.
  const double scale = ov::balanceScale(items);
  (void)ov::stagesPresent(items);
  for (const auto& item : items) {
    (void)ov::tierOf(item.take);
    for (const auto side : {ov::BalanceSide::take, ov::BalanceSide::limit}) {
      const auto segments = ov::halfBarSegments(
          side == ov::BalanceSide::take ? item.take : item.limit, side, 300, scale);
      (void)ov::halfBarHit(segments, 150);
    }
  }
  std::set<std::string> locked;
  std::map<std::string, std::int64_t> lockedCounts;
  for (const auto& [gene, status] : statuses) {
    // Name length picks a repeatable subset, so an input replays alike: a three-letter gene is
    // locked with count 3, a five-letter one (5 % 3 = 2) is not, and an empty name would be locked
    // with count 0.
    if (gene.size() % 3 == 0) {
      locked.insert(gene);
      lockedCounts[gene] = static_cast<std::int64_t>(gene.size());
    }
  }
  (void)ov::pathwayChips(statuses, locked, lockedCounts, ov::LockedTap::offered);
  return 0;
}
