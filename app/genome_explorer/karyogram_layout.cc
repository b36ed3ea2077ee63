/*
 * Turns one width and the reference lengths into fixed positions for the map, then answers taps
 * from those positions. The constructor works in a strict order: rows and scale first, then a body
 * and a cell for each known chromosome, then locked marks and pins, which look up those bodies by
 * name. Marks, pins and hit results point into the caller's findings and ghosts. The three lookups
 * only read what the constructor stored.
 */
#include "app/genome_explorer/karyogram_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ov {
namespace {

constexpr double kRowRoom = 46;  // labels and counts under a row, and the gap to the next
constexpr double kTopInset = 8;
constexpr int kLanes = 3;

}  // namespace

// The 1000 px threshold must match the one that picks the row count in the constructor. Below it
// the height follows the width within limits: 400 gives 480, 600 gives 630 and 800 gives 680.
double KaryogramLayout::heightFor(double width) {
  if (width >= 1000)
    return 340;
  return std::clamp(1.05 * width, 480.0, 680.0);
}

KaryogramLayout::KaryogramLayout(double width, const GenomeReference& reference,
                                 const std::vector<GenomeFinding>& findings, const Ghosts& ghosts)
    : rows_(width >= 1000 ? 1 : 2), width_(width), height_(heightFor(width)) {
  const auto& order = drawnChromosomes();
  // At 1200 px a column is 50 px wide, so bodies are 15 px thick. `drawnChromosomes()` may hold at
  // most 24 names, as a 25th would index past `rowMax`.
  const int perRow = rows_ == 1 ? 24 : 12;
  const double column = width / perRow;
  const double thickness = std::min(0.3 * column, 16.0);
  pinRadius_ = std::clamp(0.09 * column, 2.6, 4.0);

  std::vector<double> rowMax(static_cast<std::size_t>(rows_), 0.0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (const ChromosomeInfo* info = reference.chromosome(order[i])) {
      double& longest = rowMax[i / static_cast<std::size_t>(perRow)];
      longest = std::max(longest, static_cast<double>(info->length));
    }
  }
  double total = 0;
  for (double longest : rowMax)
    total += longest;
  // Both rows share one scale, so lengths compare across rows. The fixed room is taken off first:
  // at 1000 px, 340 - 46 leaves 294 px for the longest chromosome.
  const double scale = total > 0 ? (height_ - rows_ * kRowRoom) / total : 0;
  std::vector<double> rowTop(static_cast<std::size_t>(rows_) + 1, 0.0);
  for (std::size_t j = 0; j < rowMax.size(); ++j)
    rowTop[j + 1] = rowTop[j] + rowMax[j] * scale + kRowRoom;

  for (std::size_t i = 0; i < order.size(); ++i) {
    const ChromosomeInfo* info = reference.chromosome(order[i]);
    if (info == nullptr)
      continue;
    const std::size_t row = i / static_cast<std::size_t>(perRow);
    const double col = static_cast<double>(i % static_cast<std::size_t>(perRow));
    // The body sits left of its column's middle, which leaves space on the right for the pin
    // lanes.
    const double left = col * column + 0.38 * column - thickness / 2;
    // Shorter chromosomes start lower, so all bodies in a row end on the same line.
    const double top =
        rowTop[row] + kTopInset + (rowMax[row] - static_cast<double>(info->length)) * scale;
    rects_[order[i]] = {left, top, left + thickness,
                        top + static_cast<double>(info->length) * scale};
    cells_[order[i]] = {col * column, rowTop[row], col * column + column, rowTop[row + 1]};
  }

  for (const auto& [chrom, bands] : ghosts) {
    auto rect = rects_.find(chrom);
    const ChromosomeInfo* info = reference.chromosome(chrom);
    if (rect == rects_.end() || info == nullptr || info->length <= 0)
      continue;
    const GenomeRect& body = rect->second;
    const double length = static_cast<double>(info->length);
    for (const GhostBand& band : bands) {
      double y0 = body.top + static_cast<double>(band.band.start) / length * body.height();
      double y1 = body.top + static_cast<double>(band.band.end) / length * body.height();
      // Short bands are widened around their middle to stay visible: 100 to 101 becomes 99 to 102.
      if (y1 - y0 < 3) {
        const double middle = (y0 + y1) / 2;
        y0 = middle - 1.5;
        y1 = middle + 1.5;
      }
      ghostMarks_.push_back({{body.left - 7, y0, body.left - 3, y1}, &band});
    }
  }

  std::map<std::string, std::vector<double>> lanes;
  for (const GenomeFinding& finding : findings) {
    auto rect = rects_.find(finding.chrom);
    const ChromosomeInfo* info = reference.chromosome(finding.chrom);
    if (rect == rects_.end() || info == nullptr || info->length <= 0)
      continue;
    const GenomeRect& body = rect->second;
    const double y = body.top + static_cast<double>(finding.pos) /
                                    static_cast<double>(info->length) * body.height();
    // `last` holds the y of the newest pin in each lane, so the spacing test relies on findings
    // arriving in ascending position within a chromosome. With a radius of 4 the gap is 8.4 px:
    // pins at 100, 104 and 109 take lanes 0, 1 and 0.
    std::vector<double>& last = lanes[finding.chrom];
    int lane = -1;
    for (std::size_t l = 0; l < last.size(); ++l) {
      if (y - last[l] >= 2.1 * pinRadius_) {
        lane = static_cast<int>(l);
        break;
      }
    }
    if (lane < 0) {
      if (last.size() < kLanes) {
        last.push_back(y);
        lane = static_cast<int>(last.size()) - 1;
      } else {
        // With every lane too close, the pin overlaps in lane 0 rather than being dropped.
        lane = 0;
      }
    }
    last[static_cast<std::size_t>(lane)] = y;
    pins_.push_back(
        {{body.right + pinRadius_ + 2 + lane * (2 * pinRadius_ + 1), y}, &finding, lane});
  }
}

const GenomeFinding* KaryogramLayout::pinAt(GenomePoint point) const {
  const GenomeFinding* nearest = nullptr;
  // The reach is wider than the pin, 12 px for a radius of 4. The strict comparison gives a tie to
  // the earlier pin.
  double best = pinRadius_ + 8;
  for (const Pin& pin : pins_) {
    const double distance = std::hypot(pin.centre.x - point.x, pin.centre.y - point.y);
    if (distance < best) {
      best = distance;
      nearest = pin.finding;
    }
  }
  return nearest;
}

const GhostBand* KaryogramLayout::ghostAt(GenomePoint point) const {
  const GhostBand* nearest = nullptr;
  double best = 0;
  for (const GhostMark& mark : ghostMarks_) {
    const GenomeRect& r = mark.rect;
    // The slack is uneven: 6 px outward but only 2 px inward, which stops 1 px short of the body.
    if (point.x < r.left - 6 || point.x >= r.right + 2 || point.y < r.top - 3 ||
        point.y >= r.bottom + 3)
      continue;
    const double distance = std::abs((r.top + r.bottom) / 2 - point.y);
    if (nearest == nullptr || distance < best) {
      best = distance;
      nearest = mark.band;
    }
  }
  return nearest;
}

std::optional<std::string> KaryogramLayout::chromosomeAt(GenomePoint point) const {
  for (const std::string& chrom : drawnChromosomes()) {
    auto cell = cells_.find(chrom);
    if (cell == cells_.end())
      continue;
    const GenomeRect& r = cell->second;
    // Right and bottom edges are excluded, so a point on a shared border belongs to one cell only.
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom)
      return chrom;
  }
  return std::nullopt;
}

}  // namespace ov
