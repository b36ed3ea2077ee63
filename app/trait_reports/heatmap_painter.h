#pragma once

#include <cairomm/context.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app/trait_reports/heatmap_data.h"

namespace ov {

// Geometry and painting of a heatmap grid: 12 × 12 cells, teal lines of 0.25 between them, a
// cell's colour the blend from white to dark teal by its share of the largest value.
namespace heatmap {

inline constexpr double kCell = 12.0;
inline constexpr double kLine = 0.25;

struct CellIndex {
  std::size_t gene = 0;
  std::size_t intervention = 0;
  bool operator==(const CellIndex&) const = default;
};

// The whole grid's size in logical pixels.
double gridWidth(const HeatmapData& data);
double gridHeight(const HeatmapData& data);
// The cell under a point of the grid, in constant time; none outside it.
std::optional<CellIndex> cellAt(const HeatmapData& data, double x, double y);
// The colour of a value as 0xRRGGBB: white at 0, #00796B at the maximum.
std::uint32_t colourOf(double value, double max);
// "AOC1\nVitamin C\n0.50": what a tapped cell tells.
std::string tooltipOf(const HeatmapData& data, CellIndex cell);

// Paints the cells that meet the clip rectangle (x, y, width, height) and the lines around them.
void paint(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapData& data, double clipX,
           double clipY, double clipWidth, double clipHeight);

}  // namespace heatmap
}  // namespace ov
