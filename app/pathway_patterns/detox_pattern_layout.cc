/*
 * Places each area's genes on a unit canvas, selects the reference links to draw there, and
 * computes arrow lines and heads in the caller's drawing units. An area is picked first, then its
 * layout decides which links can appear, since both ends need a position. Loads and pattern
 * membership come from the scored result and are matched to reference links by key. Nothing is
 * kept between calls except the constant layout tables, and the edges returned point into the
 * reference, which must outlive them.
 */
#include "app/pathway_patterns/detox_pattern_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace ov {
namespace {

// Moves p towards q until it leaves p's box. The line leaves through a side or through the top or
// bottom, whichever it meets first, hence the smaller of tx and ty; an axis with almost no
// movement is never crossed and counts as infinite. With p (0, 0), q (100, 50), halfWidth 20,
// boxGap 5 and halfHeightGap 15, tx is 0.25 and ty 0.3, so the result is (25, 12.5). The 0.45 cap
// leaves a tenth of the line when both ends are trimmed.
DiagramPoint trim(DiagramPoint p, DiagramPoint q, double halfWidth, const ArrowSizes& sizes) {
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  const double inf = std::numeric_limits<double>::infinity();
  const double tx = std::abs(dx) >= 1e-6 ? (halfWidth + sizes.boxGap) / std::abs(dx) : inf;
  const double ty = std::abs(dy) >= 1e-6 ? sizes.halfHeightGap / std::abs(dy) : inf;
  const double t = std::clamp(std::min(tx, ty), 0.0, 0.45);
  return {p.x + dx * t, p.y + dy * t};
}

}  // namespace

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid. diagramEdges leaves out links whose genes have no entry here. A gene may
// stand in several areas with its own position in each, as COMT does.
const std::vector<LayoutNode>& kDiagramLayout(std::string_view area) {
  static const std::map<std::string_view, std::vector<LayoutNode>> kLayouts{
      {kFolateArea,
       {{"FOLH1", 0.07, 0.1},
        {"FOLR3", 0.07, 0.32},
        {"GGH", 0.07, 0.58},
        {"SLC19A1", 0.25, 0.2},
        {"DHFR", 0.25, 0.46},
        {"SHMT1", 0.45, 0.28},
        {"MTHFD1", 0.45, 0.64},
        {"MTHFS", 0.25, 0.8},
        {"MTHFD1L", 0.45, 0.92},
        {"MTHFR", 0.63, 0.5},
        {"MTR", 0.8, 0.28},
        {"MTRR", 0.93, 0.08},
        {"COMT", 0.95, 0.46},
        {"BHMT08", 0.95, 0.74},
        {"PEMT", 0.73, 0.78},
        {"CHDH", 0.84, 0.95}}},
      {kHandoffArea,
       {{"CYP1A2", 0.15, 0.1},
        {"CYP1A1", 0.15, 0.3},
        {"CYP1B1", 0.15, 0.5},
        {"CYP2E1", 0.15, 0.7},
        {"CYP3A4", 0.15, 0.9},
        {"NAT1", 0.85, 0.07},
        {"NAT2", 0.85, 0.21},
        {"GSTP1", 0.85, 0.36},
        {"UGT1A1", 0.85, 0.5},
        {"COMT", 0.85, 0.64},
        {"NQO1", 0.85, 0.79},
        {"SULT2A1", 0.85, 0.93}}},
      {kGlutathioneArea,
       {{"CYP1A2", 0.09, 0.08},
        {"CYP1A1", 0.09, 0.24},
        {"CYP1B1", 0.09, 0.4},
        {"CYP2E1", 0.09, 0.56},
        {"MAO-A", 0.09, 0.74},
        {"MAO-B", 0.09, 0.9},
        {"SOD2", 0.45, 0.3},
        {"GPX1", 0.45, 0.66},
        {"SOD3", 0.45, 0.94},
        {"GPX3", 0.75, 0.94},
        {"CBS", 0.93, 0.1},
        {"MTR", 0.55, 0.06},
        {"BHMT08", 0.72, 0.18},
        {"CYBA/GCLC", 0.76, 0.36},
        {"GSTP1", 0.93, 0.62}}},
      {kMetalsArea, {{"CPOX4", 0.15, 0.5}, {"CYBA/GCLC", 0.8, 0.25}, {"GSTP1", 0.8, 0.75}}},
  };
  static const std::vector<LayoutNode> kNone;
  auto it = kLayouts.find(area);
  return it == kLayouts.end() ? kNone : it->second;
}

// Walks kPatternAreas rather than the reference's own list, so the order is fixed, repeated names
// collapse and unknown names drop out.
std::vector<std::string> shownAreaList(const PatternReference& reference) {
  std::vector<std::string> areas;
  for (std::string_view area : kPatternAreas) {
    if (std::find(reference.shownAreas.begin(), reference.shownAreas.end(), area) !=
        reference.shownAreas.end())
      areas.emplace_back(area);
  }
  return areas;
}

std::string defaultDiagramArea(const PatternReference& reference, const PatternResult& result) {
  if (result.area)
    return *result.area;
  const auto areas = shownAreaList(reference);
  if (areas.empty())
    return std::string(kFolateArea);
  // The peaks come from result.links, which patternOfVariants keeps even when it calls no pattern,
  // so a diagram can still open on the most loaded area.
  const auto peak = result.areaPeak();
  std::string chosen = areas.front();
  double top = -1;
  for (const auto& area : areas) {
    auto it = peak.find(area);
    const double value = it == peak.end() ? 0.0 : it->second;
    if (value > top) {
      top = value;
      chosen = area;
    }
  }
  return chosen;
}

std::vector<DiagramEdge> diagramEdges(const PatternReference& reference,
                                      const PatternResult& result, std::string_view area) {
  const auto& layout = kDiagramLayout(area);
  const auto placed = [&](const std::string& gene) {
    return std::any_of(layout.begin(), layout.end(),
                       [&](const LayoutNode& n) { return n.gene == gene; });
  };
  // emplace keeps the first entry for a repeated key; scorePattern sorts its links most loaded
  // first, so that is the highest percentile.
  std::map<std::string, double> pcts;
  for (const auto& link : result.links)
    pcts.emplace(link.key(), link.pct);
  std::set<std::string> hot;
  for (const auto& link : result.areaLinks)
    hot.insert(link.key());
  // Pools the genes of all area loops; a cycle link is flagged when both its ends are in the pool.
  std::set<std::string> loopGenes;
  for (const auto& loop : result.areaLoops)
    loopGenes.insert(loop.genes.begin(), loop.genes.end());

  std::vector<DiagramEdge> edges;
  for (const auto& edge : reference.edges) {
    if (areaOfEdge(edge.u, edge.v, edge.t) != area || !placed(edge.u) || !placed(edge.v))
      continue;
    const std::string key = edge.key();
    auto pct = pcts.find(key);
    const bool flagged = hot.contains(key) || (edge.t == "cycle" && loopGenes.contains(edge.u) &&
                                               loopGenes.contains(edge.v));
    // A link missing from result.links carries no load; it is still drawn, with percentile 0.
    edges.push_back({&edge, pct == pcts.end() ? 0.0 : pct->second, flagged});
  }
  std::stable_sort(edges.begin(), edges.end(),
                   [](const DiagramEdge& a, const DiagramEdge& b) { return a.pct < b.pct; });
  return edges;
}

ArrowShape arrowShape(DiagramPoint from, DiagramPoint to, double fromHalfWidth, double toHalfWidth,
                      double lineWidth, const ArrowSizes& sizes) {
  ArrowShape shape;
  // Both trims start from the original centres, so neither depends on the other, and the 0.45 cap
  // keeps the two ends from crossing.
  shape.start = trim(from, to, fromHalfWidth, sizes);
  shape.end = trim(to, from, toHalfWidth, sizes);
  const double dx = shape.end.x - shape.start.x;
  const double dy = shape.end.y - shape.start.y;
  const double length = std::hypot(dx, dy);
  // Returning here also avoids dividing by a zero length when the two centres coincide.
  if (length < 1)
    return shape;
  const double nx = dx / length;
  const double ny = dy / length;
  // With lineWidth 2 and headExtra 4, the head is 6 long and 3.3 to each side: a tip at (100, 0)
  // pointing right gets corners (94, 3.3) and (94, -3.3).
  const double s = lineWidth + sizes.headExtra;
  const DiagramPoint base{shape.end.x - nx * s, shape.end.y - ny * s};
  const double half = s * 0.55;
  shape.head = std::vector<DiagramPoint>{shape.end,
                                         {base.x - ny * half, base.y + nx * half},
                                         {base.x + ny * half, base.y - nx * half}};
  return shape;
}

}  // namespace ov
