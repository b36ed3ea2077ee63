#include "app/legacy_reports/panels/nutrition_balance_layout.h"

#include <algorithm>

#include "app/legacy_reports/panels/nutrition_view_texts.h"

namespace ov {

std::uint32_t stageColor(std::optional<int> stage) {
  static constexpr std::uint32_t colors[] = {0xFF2A78D6, 0xFFEB6834, 0xFF1BAF7A,
                                             0xFFE87BA4, 0xFF6250D6, 0xFFEDA100};
  if (!stage || *stage < 0 || *stage > 5)
    return 0xFF9AA5AB;
  return colors[*stage];
}

double balanceScale(const std::vector<BalanceItem>& items) {
  double scale = 1.0;
  for (const auto& item : items)
    scale = std::max(scale, item.size());
  return scale;
}

std::vector<std::optional<int>> stagesPresent(const std::vector<BalanceItem>& items) {
  std::set<int> stages;
  bool other = false;
  for (const auto& item : items) {
    for (const auto* side : {&item.take, &item.limit}) {
      for (const auto& share : *side) {
        if (auto stage = pathwayStageOf(share.gene))
          stages.insert(*stage);
        else
          other = true;
      }
    }
  }
  std::vector<std::optional<int>> present(stages.begin(), stages.end());
  if (other)
    present.push_back(std::nullopt);
  return present;
}

bool balanceIsWide(int width) {
  return width >= 560;
}

const char* tierLabel(SignalTier tier) {
  switch (tier) {
    case SignalTier::strong:
      return "Strong";
    case SignalTier::moderate:
      return "Moderate";
    case SignalTier::single:
      return "Single signal";
    case SignalTier::mixed:
      break;
  }
  return "Mixed signals";
}

const char* tierDescription(SignalTier tier) {
  switch (tier) {
    case SignalTier::strong:
      return "3 or more of your genes, or 2 including a two-copy variant";
    case SignalTier::moderate:
      return "2 of your genes, or one gene with two copies";
    case SignalTier::single:
      return "One gene, one copy";
    case SignalTier::mixed:
      break;
  }
  return "Some of your genes point each way";
}

TierVisibility tierVisibility(std::size_t count, bool opened) {
  if (opened || count <= 10)
    return {count, false};
  return {8, true};
}

std::vector<HalfBarSegment> halfBarSegments(const std::vector<GeneShare>& shares, BalanceSide side,
                                            double width, double scale) {
  constexpr double margin = 2;
  std::vector<HalfBarSegment> segments;
  double edge = side == BalanceSide::take ? 0 : width;  // the centre line's side
  for (std::size_t i = 0; i < shares.size(); ++i) {
    const GeneShare& share = shares[i];
    HalfBarSegment s;
    s.width = std::clamp(share.vote * width / scale - 2, 3.0, std::max(width, 3.0));
    const auto stage = pathwayStageOf(share.gene);
    s.color = stageColor(stage);
    s.roundOuter = i + 1 == shares.size();
    s.tooltip = share.gene + " · " + stageName(stage);
    if (side == BalanceSide::take) {
      s.x = edge;
      edge += s.width + margin;
    } else {
      s.x = edge - s.width;
      edge -= s.width + margin;
    }
    segments.push_back(std::move(s));
  }
  return segments;
}

std::optional<std::size_t> halfBarHit(const std::vector<HalfBarSegment>& segments, double x) {
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (x >= segments[i].x && x < segments[i].x + segments[i].width)
      return i;
  }
  return std::nullopt;
}

}  // namespace ov
