/*
 * Lays out the visible stretch of one chromosome and answers taps on it. The constructor places
 * genes in rows and findings in stacks of pins, both through `x()`, which maps positions to
 * pixels. Ruler ticks, stack labels and band ranges are worked out on request. The greedy
 * placement of genes and pins relies on both lists arriving in ascending position.
 */
#include "app/genome_explorer/track_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/genome_explorer/track_window.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

constexpr double kMargin = TrackWindow::kMargin;
constexpr double kPinBase = 286;
constexpr double kStackStep = 15;
constexpr std::size_t kStackMax = 4;
constexpr int kGeneRowCount = 4;

// Counts bytes, which stand in for characters; callers multiply by an average glyph width instead
// of measuring text.
double textLength(const std::string& text) {
  return static_cast<double>(text.size());
}

}  // namespace

TrackLayout::TrackLayout(double width, const ChromosomeInfo& info, double start, double end,
                         const std::set<std::string>& findingGenes,
                         const std::vector<const GenomeFinding*>& here,
                         const std::vector<const GeneSpan*>& panelGenes,
                         const std::vector<GhostBand>& ghosts)
    : width_(width), info_(info), start_(start), end_(end), ghosts_(ghosts) {
  const double d = span();
  double rowEnds[kGeneRowCount];
  // Minus infinity marks a row as empty, so the first gene always fits.
  std::fill(std::begin(rowEnds), std::end(rowEnds), -std::numeric_limits<double>::infinity());
  for (const GeneSpan* gene : panelGenes) {
    if (static_cast<double>(gene->end) < start_ || static_cast<double>(gene->start) > end_)
      continue;
    // The symbol is upper-cased before the lookup, so `findingGenes` must hold upper-case names.
    const bool covered = findingGenes.contains(text::asciiUpperCase(gene->symbol));
    // On wide spans only genes with findings are kept, which also get a label at any zoom.
    if (d > kZoomHintSpan && !covered)
      continue;
    const bool labelled = covered || d <= kLabelAllGenesSpan;
    const double x0 = x(static_cast<double>(gene->start));
    const double x1 = std::max(x(static_cast<double>(gene->end)), x0 + 2);
    // A labelled gene reserves room for its name. Five letters starting at 100 claim up to 137
    // even if the bar ends at 120, so the next gene fits that row only beyond 139.
    const double claimed = labelled ? std::max(x1, x0 + 6.2 * textLength(gene->symbol) + 6) : x1;
    // Takes the first free row, with tops at 104, 130, 156 and 182. A gene that fits none is left
    // out of `geneRows_`.
    for (int row = 0; row < kGeneRowCount; ++row) {
      if (rowEnds[row] < x0 - 2) {
        rowEnds[row] = claimed;
        const double top = 104 + 26 * row;
        geneRows_.push_back({gene, {x0, top, x1, top + 8}, labelled, covered});
        break;
      }
    }
  }
  for (const GenomeFinding* finding : here) {
    const double pos = static_cast<double>(finding->pos);
    if (pos < start_ || pos > end_)
      continue;
    const double px = x(pos);
    Pin pin{finding, {px, kPinBase}};
    // Distance is measured from the stack's first pin, so a stack cannot creep sideways. Pins at
    // 100, 108 and 111 share one, and 113 starts another, as would a fifth pin within reach.
    if (!stacks_.empty() && px < stacks_.back().front().centre.x + 12 &&
        stacks_.back().size() < kStackMax) {
      Stack& stack = stacks_.back();
      // Stacked pins take the first pin's x and rise by 15 px: 286, 271, 256, 241.
      pin.centre = {stack.front().centre.x,
                    kPinBase - kStackStep * static_cast<double>(stack.size())};
      stack.push_back(pin);
    } else {
      stacks_.push_back({pin});
    }
    pins_.push_back(pin);
  }
}

// Positions outside the window are not clamped and land beyond the margins. The fallback of 1
// avoids dividing by zero.
double TrackLayout::x(double bp) const {
  const double d = span() > 0 ? span() : 1;
  return kMargin + (bp - start_) / d * std::max(width_ - 2 * kMargin, 0.0);
}

double TrackLayout::overviewX(double bp) const {
  const double length = info_.length > 0 ? static_cast<double>(info_.length) : 1;
  return kMargin + bp / length * std::max(width_ - 2 * kMargin, 0.0);
}

// Clips the band to the margins, then widens it to at least 4 px, so a sliver at the edge may
// reach 2 px past the margin.
std::optional<std::pair<double, double>> TrackLayout::ghostSpan(const GhostBand& band) const {
  if (static_cast<double>(band.band.end) < start_ || static_cast<double>(band.band.start) > end_)
    return std::nullopt;
  double left = std::max(x(static_cast<double>(band.band.start)), kMargin);
  double right = std::min(x(static_cast<double>(band.band.end)), width_ - kMargin);
  if (right - left < 4) {
    const double middle = (left + right) / 2;
    left = middle - 2;
    right = middle + 2;
  }
  return std::make_pair(left, right);
}

double TrackLayout::rulerStep() const {
  const double raw = span() / 6;
  // Written this way to catch NaN as well as zero, either of which would break the logarithm.
  if (!(raw > 0))
    return 1;
  const double m = std::pow(10.0, std::floor(std::log10(raw)));
  // Rounds up to 1, 2 or 5 times a power of ten. A span of 1,000,000 gives about 166,667, which
  // becomes 200,000.
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * m >= raw)
      return factor * m;
  }
  return 10 * m;
}

std::vector<double> TrackLayout::ticks() const {
  std::vector<double> at;
  const double step = rulerStep();
  // Starts at the first multiple of the step inside the window: 1,050,000 with a step of 200,000
  // starts at 1,200,000.
  for (double t = std::ceil(start_ / step) * step; t <= end_; t += step)
    at.push_back(t);
  return at;
}

std::vector<TrackLayout::StackLabel> TrackLayout::stackLabels() const {
  std::vector<StackLabel> labels;
  double lastRight = -std::numeric_limits<double>::infinity();
  for (const Stack& stack : stacks_) {
    std::vector<std::string> genes;
    for (const Pin& pin : stack) {
      if (std::find(genes.begin(), genes.end(), pin.finding->gene) == genes.end())
        genes.push_back(pin.finding->gene);
    }
    // Names the first distinct gene and counts the others, so three genes end in "+2".
    const std::string text =
        genes.size() == 1 ? genes.front() : genes.front() + " +" + std::to_string(genes.size() - 1);
    const double half = 3 * textLength(text);
    const Pin& top = stack.back();
    // Labels are placed from left to right, and one that would come within 4 px of the last kept
    // label is skipped.
    if (top.centre.x - half > lastRight + 4) {
      labels.push_back({text, {top.centre.x, top.centre.y - 22}});
      lastRight = top.centre.x + half;
    }
  }
  return labels;
}

const GenomeFinding* TrackLayout::findingAt(GenomePoint point) const {
  const GenomeFinding* best = nullptr;
  // This is 18 px squared, which avoids a square root for each pin.
  double bestDistance = 324;
  for (const Pin& pin : pins_) {
    const double dx = pin.centre.x - point.x;
    const double dy = pin.centre.y - point.y;
    const double distance = dx * dx + dy * dy;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = pin.finding;
    }
  }
  return best;
}

const GeneSpan* TrackLayout::geneAt(GenomePoint point) const {
  for (const GeneRow& row : geneRows_) {
    const GenomeRect& bar = row.bar;
    // Bars get 6 px of slack on every side and names a box reaching 20 px below the bar's top.
    // Where areas overlap, the earlier row wins.
    const bool inBar = point.x >= bar.left - 6 && point.x < bar.right + 6 &&
                       point.y >= bar.top - 6 && point.y < bar.bottom + 6;
    const bool inName = point.x >= bar.left &&
                        point.x < bar.left + 6.2 * textLength(row.gene->symbol) &&
                        point.y >= bar.top && point.y < bar.top + 20;
    if (inBar || inName)
      return row.gene;
  }
  return nullptr;
}

const GhostBand* TrackLayout::ghostAt(GenomePoint point) const {
  if (point.y < 90 || point.y > 103)
    return nullptr;
  for (const GhostBand& band : ghosts_) {
    // Uses the same widened range as `ghostSpan` returns, so narrow bands can be hit too; the
    // first match wins.
    const auto range = ghostSpan(band);
    if (range && point.x >= range->first - 3 && point.x <= range->second + 3)
      return &band;
  }
  return nullptr;
}

}  // namespace ov
