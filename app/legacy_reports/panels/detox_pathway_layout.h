#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/nutrition_logic.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// What the detox pathway diagram shows, apart from the widgets that draw it.

enum class ChipLook { variant, typical, notRead, locked };

const StatusSpec& chipLookSpec(ChipLook look);

struct PathwayChip {
  std::string gene;
  ChipLook look = ChipLook::notRead;
  bool emphasised = false;
  std::int64_t moreVariants = 0;  // the fuller report's extra variants in the gene
  std::string extraText;          // tooltip; empty when there is none
  bool tappable = false;
  std::string spokenLabel;
};

struct PathwayStageChips {
  int stage = 0;  // index into pathwayStages()
  std::vector<PathwayChip> chips;
};

enum class LockedTap { none, offered };

// Stages with at least one gene of the report or a locked gene, in order; chips in table order.
std::vector<PathwayStageChips> pathwayChips(const std::map<std::string, GeneStatus>& statuses,
                                            const std::set<std::string>& locked,
                                            const std::map<std::string, std::int64_t>& lockedCounts,
                                            LockedTap lockedTap);

enum class PathwayArrangement { row, column };

// Side by side from 760 wide, stacked below.
PathwayArrangement pathwayArrangement(int width);

struct PathwayLegendEntry {
  ChipLook look = ChipLook::notRead;
  bool moreBadge = false;  // the "+N" entry
  std::string label;
};

std::vector<PathwayLegendEntry> pathwayLegend(bool anyLocked, bool anyCounts);

}  // namespace ov
