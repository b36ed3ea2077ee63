#include "app/legacy_reports/panels/detox_pathway_layout.h"

#include "app/legacy_reports/panels/nutrition_texts.h"

namespace ov {

const StatusSpec& chipLookSpec(ChipLook look) {
  static const StatusSpec variant{nutrition_texts::kVariantFound, report_colors::red,
                                  "error_outline"};
  static const StatusSpec typical{"Typical", report_colors::green, "check_circle_outline"};
  static const StatusSpec notRead{"Not in your data", report_colors::grey, "help_outline"};
  static const StatusSpec locked{"In the full Nutrition panel", report_colors::slate, "lock"};
  switch (look) {
    case ChipLook::variant:
      return variant;
    case ChipLook::typical:
      return typical;
    case ChipLook::locked:
      return locked;
    case ChipLook::notRead:
      break;
  }
  return notRead;
}

namespace {

ChipLook lookOf(GeneStatus status) {
  switch (status) {
    case GeneStatus::variant:
      return ChipLook::variant;
    case GeneStatus::typical:
      return ChipLook::typical;
    case GeneStatus::notRead:
      break;
  }
  return ChipLook::notRead;
}

PathwayChip chipOf(const std::string& gene, const std::map<std::string, GeneStatus>& statuses,
                   const std::set<std::string>& locked,
                   const std::map<std::string, std::int64_t>& lockedCounts, LockedTap lockedTap) {
  PathwayChip chip;
  chip.gene = gene;
  const auto status = statuses.find(gene);
  const bool isLocked = locked.contains(gene) && status == statuses.end();
  chip.look = isLocked ? ChipLook::locked
                       : lookOf(status == statuses.end() ? GeneStatus::notRead : status->second);
  chip.emphasised = chip.look == ChipLook::variant;
  if (const auto count = lockedCounts.find(gene); count != lockedCounts.end())
    chip.moreVariants = count->second;
  if (chip.moreVariants >= 1)
    chip.extraText = std::to_string(chip.moreVariants) + " more variant" +
                     (chip.moreVariants == 1 ? "" : "s") + " for you in the full Nutrition panel";
  chip.tappable = !isLocked || lockedTap == LockedTap::offered;
  chip.spokenLabel = gene + ": " + chipLookSpec(chip.look).label;
  if (!chip.extraText.empty())
    chip.spokenLabel += "; " + chip.extraText;
  return chip;
}

}  // namespace

std::vector<PathwayStageChips> pathwayChips(const std::map<std::string, GeneStatus>& statuses,
                                            const std::set<std::string>& locked,
                                            const std::map<std::string, std::int64_t>& lockedCounts,
                                            LockedTap lockedTap) {
  std::vector<PathwayStageChips> shown;
  const auto& stages = pathwayStages();
  for (std::size_t i = 0; i < stages.size(); ++i) {
    PathwayStageChips stage{static_cast<int>(i), {}};
    for (std::string_view symbol : stages[i].genes) {
      std::string gene(symbol);
      if (statuses.contains(gene) || locked.contains(gene))
        stage.chips.push_back(chipOf(gene, statuses, locked, lockedCounts, lockedTap));
    }
    if (!stage.chips.empty())
      shown.push_back(std::move(stage));
  }
  return shown;
}

PathwayArrangement pathwayArrangement(int width) {
  return width >= 760 ? PathwayArrangement::row : PathwayArrangement::column;
}

std::vector<PathwayLegendEntry> pathwayLegend(bool anyLocked, bool anyCounts) {
  std::vector<PathwayLegendEntry> entries;
  for (ChipLook look : {ChipLook::variant, ChipLook::typical, ChipLook::notRead})
    entries.push_back({look, false, chipLookSpec(look).label});
  if (anyLocked)
    entries.push_back({ChipLook::locked, false, chipLookSpec(ChipLook::locked).label});
  if (anyCounts)
    entries.push_back(
        {ChipLook::locked, true, "More of your variants in the full Nutrition panel"});
  return entries;
}

}  // namespace ov
