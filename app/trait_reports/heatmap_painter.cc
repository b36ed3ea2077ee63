/*
 * Maps between grid cells, pixels and colours, and draws the grid with cairo. Positions follow
 * from kCell alone: interventions run along x and genes along y. paint() narrows its work to the
 * cells under the clip rectangle and lays down white, then coloured cells, then lines, so the
 * lines stay on top.
 */
#include "app/trait_reports/heatmap_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/text/number_format.h"
#include "ui/paint_colour.h"

namespace ov::heatmap {

namespace {
constexpr ui::Rgba kLineColour = ui::Rgba::fromArgb(0xFF009688);
}  // namespace

double gridWidth(const HeatmapData& data) {
  return static_cast<double>(data.interventions.size()) * kCell;
}

double gridHeight(const HeatmapData& data) {
  return static_cast<double>(data.genes.size()) * kCell;
}

// The range check comes first because the casts need non-negative values and the right and bottom
// edges lie outside. Point (30, 5) gives intervention 2, gene 0; an empty grid has no cell at any
// point.
std::optional<CellIndex> cellAt(const HeatmapData& data, double x, double y) {
  if (x < 0 || y < 0 || x >= gridWidth(data) || y >= gridHeight(data))
    return std::nullopt;
  return CellIndex{static_cast<std::size_t>(y / kCell), static_cast<std::size_t>(x / kCell)};
}

// Blends each channel from 255 towards its target. Half the maximum gives 128, 188 and 181, which
// is 0x80BCB5; a maximum of 0 gives white and avoids dividing by zero.
std::uint32_t colourOf(double value, double max) {
  const double t = max > 0 ? std::clamp(value / max, 0.0, 1.0) : 0.0;
  const auto channel = [t](int to) {
    return static_cast<std::uint32_t>(std::lround(255 + (to - 255) * t));
  };
  return channel(0x00) << 16 | channel(0x79) << 8 | channel(0x6B);
}

// The cell must be inside the grid; none of the indexes are checked.
std::string tooltipOf(const HeatmapData& data, CellIndex cell) {
  return data.genes[cell.gene] + "\n" + data.interventions[cell.intervention] + "\n" +
         text::formatFixed(data.value(cell.gene, cell.intervention), 2);
}

void paint(const Cairo::RefPtr<Cairo::Context>& cr, const HeatmapData& data, double clipX,
           double clipY, double clipWidth, double clipHeight) {
  if (data.empty())
    return;
  const auto first = [](double at) {
    return static_cast<std::size_t>(std::max(0.0, std::floor(at / kCell)));
  };
  const std::size_t col0 = first(clipX);
  const std::size_t row0 = first(clipY);
  // The first index is rounded down and the end, which is exclusive, up, so partly visible cells
  // are included: a clip from x 30, 20 wide, covers columns 2 to 4, with col1 = 5.
  const std::size_t col1 = std::min(
      data.interventions.size(), static_cast<std::size_t>(std::ceil((clipX + clipWidth) / kCell)));
  const std::size_t row1 = std::min(
      data.genes.size(), static_cast<std::size_t>(std::ceil((clipY + clipHeight) / kCell)));
  // The clip lies wholly beyond the grid.
  if (col0 >= col1 || row0 >= row1)
    return;
  // Cells of one colour are filled together: far fewer fills than cells in a sparse map.
  ui::setSourceColour(cr, ui::palette::kWhite);
  cr->rectangle(col0 * kCell, row0 * kCell, (col1 - col0) * kCell, (row1 - row0) * kCell);
  cr->fill();
  for (std::size_t g = row0; g < row1; ++g) {
    for (std::size_t i = col0; i < col1; ++i) {
      const double value = data.value(g, i);
      // The white background already shows these cells.
      if (value <= 0)
        continue;
      const std::uint32_t rgb = colourOf(value, data.max);
      ui::setSourceColour(cr, ui::Rgba::fromArgb(0xFF000000 | rgb));
      cr->rectangle(i * kCell, g * kCell, kCell, kCell);
      cr->fill();
    }
  }
  ui::setSourceColour(cr, kLineColour);
  cr->set_line_width(kLine);
  // Runs up to and including row1, since n rows have n + 1 lines around them; the same holds for
  // the columns.
  for (std::size_t g = row0; g <= row1; ++g) {
    cr->move_to(col0 * kCell, g * kCell);
    cr->line_to(col1 * kCell, g * kCell);
  }
  for (std::size_t i = col0; i <= col1; ++i) {
    cr->move_to(i * kCell, row0 * kCell);
    cr->line_to(i * kCell, row1 * kCell);
  }
  cr->stroke();
}

}  // namespace ov::heatmap
