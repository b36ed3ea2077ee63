/*
 * Works out where a scatter chart's dots and names go, without drawing anything. Two factories set
 * the plot, dot sizes and label spacing for the screen and for a PDF, and the layout class maps
 * scores into that plot. Hit tests and label placement share the same position and radius, so a
 * tap is tested against the dot's own place. Labels are placed greedily, one dot after another, so
 * earlier dots get the first choice of room.
 */
#include "app/legacy_reports/panels/treatment_map_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ov {

double TreatmentMapGeometry::screenHeight(double width) {
  // A width of 300 gives 180, raised to 260; 600 gives 360; 800 gives 480, cut to 420.
  return std::clamp(0.6 * width, 260.0, 420.0);
}

namespace {

constexpr double kScreenMinRadius = 6;
constexpr double kScreenRadiusSpan = 8;
// The biggest dot, with its outline, fits above and right of the plot's edge.
constexpr double kScreenEdge = kScreenMinRadius + kScreenRadiusSpan + 2;
// Below the plot: the response axis' numbers and title.
constexpr double kScreenBelow = 44;
// Between a corner caption and the plot's edge.
constexpr double kCaptionInset = 6;

double screenPlotLeft(double width) {
  return width < kScreenWideMap ? 64 : 46;
}

}  // namespace

double TreatmentMapGeometry::screenCaptionWidth(double width) {
  // Each caption gets half the plot less 16, which keeps the left and right ones apart. With a
  // left margin of 46 and a width of 600 that is (600 - 16 - 46) / 2 - 16 = 253.
  return (width - kScreenEdge - screenPlotLeft(width)) / 2 - 16;
}

TreatmentMapGeometry TreatmentMapGeometry::screen(double width, double captionHeight) {
  TreatmentMapGeometry g;
  g.width = width;
  // Captions above and below the middle row, each inset, and the row's biggest dots between.
  const double captionsNeed =
      2 * (kCaptionInset + captionHeight + kScreenMinRadius + kScreenRadiusSpan + 2);
  // Captions 90 high need 2 * (6 + 90 + 6 + 8 + 2) = 224 for the plot and 224 + 16 + 44 = 284 in
  // all, more than the 260 a chart 300 wide would otherwise have.
  g.height = std::max(screenHeight(width), std::ceil(captionsNeed + kScreenEdge + kScreenBelow));
  const double left = screenPlotLeft(width);
  g.minRadius = kScreenMinRadius;
  g.radiusSpan = kScreenRadiusSpan;
  g.plot = {left, kScreenEdge, width - kScreenEdge - left, g.height - kScreenBelow - kScreenEdge};
  g.minHitRadius = 18;
  g.labelGap = 4;
  g.labelShrink = 1;
  return g;
}

TreatmentMapGeometry TreatmentMapGeometry::pdf(double width) {
  TreatmentMapGeometry g;
  g.width = width;
  g.height = 230;
  const double plotWidth = width - 62 - 8;
  g.plot = {62, 6, plotWidth, 194};
  g.minRadius = 4;
  g.radiusSpan = 6;
  g.labelGap = 2;
  const double right = 62 + plotWidth - 4 - 120;
  // One box of 120 by 18 in each corner, 4 in from the plot's sides and 3 from its top and bottom:
  // the plot ends at 6 + 194 = 200 and the lower boxes at 179 + 18 = 197.
  g.reserved = {{66, 9, 120, 18}, {right, 9, 120, 18}, {66, 179, 120, 18}, {right, 179, 120, 18}};
  return g;
}

std::vector<MapItem> mapItemsOf(const std::vector<DrugProfile>& profiles) {
  std::vector<MapItem> items;
  for (const DrugProfile& profile : profiles) {
    const auto response = profile.responseScore();
    const auto risk = profile.riskScore();
    // The test is for presence, so a score of 0 is kept; a profile lacking either score has no
    // place on one of the axes.
    if (response && risk)
      items.push_back({profile.name(), profile.studies(), *response, *risk});
  }
  return items;
}

TreatmentMapLayout::TreatmentMapLayout(std::vector<MapItem> items, TreatmentMapGeometry geometry)
    : items_(std::move(items)), geometry_(std::move(geometry)) {
  for (const MapItem& item : items_)
    maxStudies_ = std::max(maxStudies_, item.studies);
}

// The square root keeps heavily studied items from dwarfing the others. With maxStudies_ at 16, a
// minimum of 6 and a span of 8, an item with 4 studies gets 0.5 * 8 + 6 = 10 and one with 16 gets
// 14.
double TreatmentMapLayout::radius(const MapItem& item) const {
  return std::sqrt(static_cast<double>(item.studies) / static_cast<double>(maxStudies_)) *
             geometry_.radiusSpan +
         geometry_.minRadius;
}

// Response runs from -1 at the left to 1 at the right, risk from 0 at the bottom to 2 at the top;
// y grows downward, hence the subtraction. In a plot 200 by 200, scores of 0.5 and 0.5 lie 150
// from the left and 50 above the bottom. Values outside these ranges are not clamped.
MapPoint TreatmentMapLayout::position(const MapItem& item) const {
  const MapRect& p = geometry_.plot;
  return {p.left + (item.responseScore + 1) / 2 * p.width,
          p.bottom() - item.riskScore / 2 * p.height};
}

std::optional<std::size_t> TreatmentMapLayout::hit(MapPoint tap) const {
  std::optional<std::size_t> best;
  double bestDistance = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const MapPoint centre = position(items_[i]);
    const double distance = std::hypot(tap.x - centre.x, tap.y - centre.y);
    // Small dots can be hit from as far as minHitRadius, so the reaches of neighbours may overlap.
    // The nearest centre then wins, and the earlier item at equal distance.
    if (distance > std::max(radius(items_[i]), geometry_.minHitRadius))
      continue;
    if (!best || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<PlacedMedication> TreatmentMapLayout::place(
    const MapTextMeasure& measure, const std::optional<std::string>& selected) const {
  std::vector<PlacedMedication> placed;
  placed.reserve(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i)
    placed.push_back({i, position(items_[i]), radius(items_[i]), std::nullopt});
  // Bigger dots come first and so choose their label's place first. Names settle equal radii,
  // which keeps the result independent of the order of differently named items.
  std::stable_sort(placed.begin(), placed.end(), [&](const auto& a, const auto& b) {
    if (a.radius != b.radius)
      return a.radius > b.radius;
    return items_[a.index].name < items_[b.index].name;
  });

  std::vector<MapRect> occupied = geometry_.reserved;
  occupied.reserve(occupied.size() + 2 * placed.size());
  // All dots are entered before the first label is tried, so a label also keeps clear of dots
  // whose turn comes later.
  for (const PlacedMedication& dot : placed)
    occupied.push_back(
        {dot.centre.x - dot.radius, dot.centre.y - dot.radius, 2 * dot.radius, 2 * dot.radius});

  const double s = geometry_.labelShrink;
  for (PlacedMedication& dot : placed) {
    const MapItem& item = items_[dot.index];
    const auto [w, h] = measure(item.name, selected && *selected == item.name);
    const double top = dot.centre.y - h / 2;
    const double gap = dot.radius + geometry_.labelGap;
    // The right side is tried first, then the left. If both fail, the label stays empty.
    for (const double left : {dot.centre.x + gap, dot.centre.x - gap - w}) {
      const MapRect label{left, top, w, h};
      if (label.left < 0 || label.right() > geometry_.width || label.top < 0 ||
          label.bottom() > geometry_.height)
        continue;
      // The shrunken box lets a label come slightly closer to its neighbours, while the check
      // against the chart's edges uses the full one.
      const MapRect shrunk{left + s, top + s, w - 2 * s, h - 2 * s};
      if (std::any_of(occupied.begin(), occupied.end(),
                      [&](const MapRect& r) { return shrunk.overlaps(r); }))
        continue;
      dot.label = label;
      occupied.push_back(label);
      break;
    }
  }
  return placed;
}

}  // namespace ov
