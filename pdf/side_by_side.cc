/*
 * Finds where blocks standing side by side can be cut by a page, and moves down what a cut would
 * go through. The free functions work on fixed positions. SideBySide also keeps, per item, parts
 * with a shift each: cutAt() adds or changes them, and cuts(), height() and paint() read them to
 * turn a block's own offsets into the group's. Parts are found by index, so each call needs the
 * same items in the same order.
 */
#include "pdf/side_by_side.h"

#include <algorithm>
#include <cmath>

namespace ov::pdf {

namespace {

constexpr double kCutTolerance = 1e-6;

bool containsCut(const std::vector<double>& cuts, double c) {
  return std::binary_search(cuts.begin(), cuts.end(), c,
                            [](double a, double b) { return a < b - kCutTolerance; });
}

}  // namespace

SideBySideItem sideBySideItem(const Block& block, double top, bool forced) {
  SideBySideItem item{top, top + block.contentBottom(),
                      forced ? block.forcedBreaks() : block.breaks()};
  for (double& c : item.cuts)
    c += top;
  return item;
}

std::vector<double> sideBySideCuts(const std::vector<SideBySideItem>& items, double from,
                                   double to) {
  std::vector<double> candidates;
  for (const auto& item : items) {
    candidates.insert(candidates.end(), item.cuts.begin(), item.cuts.end());
    candidates.push_back(item.contentBottom);
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<double> cuts;
  for (double c : candidates) {
    // With cuts 20 and 40 and content to 60 beside a cut at 20 and content to 30, the range 0 to
    // 60 gives 20 and 40: 30 would go through the first item, and 60 is the end.
    if (c <= from + kCutTolerance || c >= to - kCutTolerance ||
        (!cuts.empty() && c - cuts.back() <= kCutTolerance))
      continue;
    const bool clean = std::all_of(items.begin(), items.end(), [c](const SideBySideItem& item) {
      return c <= item.top + kCutTolerance || c >= item.contentBottom - kCutTolerance ||
             containsCut(item.cuts, c);
    });
    if (clean)
      cuts.push_back(c);
  }
  return cuts;
}

void SideBySide::reset(std::size_t count) {
  parts_.assign(count, {});
  naturals_.clear();
  moved_ = false;
}

// Never empty, so callers may take front() and back(); an item with no entry yet counts as one
// part, not shifted.
const std::vector<SideBySide::Part>& SideBySide::partsOf(std::size_t item) const {
  static const std::vector<Part> unmoved{Part{}};
  return item < parts_.size() && !parts_[item].empty() ? parts_[item] : unmoved;
}

std::size_t SideBySide::partAt(const std::vector<Part>& parts, double local) {
  std::size_t k = 0;
  while (k + 1 < parts.size() && parts[k + 1].from <= local + kCutTolerance)
    ++k;
  return k;
}

// An item grows by the shift of its last part and by what cuts inside its block added. With
// natural 100, one item shifted by 12 and another grown by 5, the group is 112 high.
double SideBySide::height(const std::vector<Item>& items, double natural) const {
  if (!moved_)
    return natural;
  double most = 0;
  for (std::size_t i = 0; i < items.size() && i < naturals_.size(); ++i)
    most = std::max(most, partsOf(i).back().shift + items[i].block->size().height - naturals_[i]);
  return natural + most;
}

std::vector<double> SideBySide::cuts(const std::vector<Item>& items, double natural,
                                     Cuts which) const {
  const bool any = which == Cuts::lastResort;
  const double whole = height(items, natural);
  std::vector<std::vector<double>> own(items.size());
  std::vector<double> candidates;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Block& block = *items[i].block;
    own[i] = which == Cuts::preferred ? block.breaks()
             : which == Cuts::forced  ? block.forcedBreaks()
                                      : block.lastResortBreaks();
    const auto& parts = partsOf(i);
    auto mapped = [&](double local) {
      return items[i].at.y + local + parts[partAt(parts, local)].shift;
    };
    for (double c : own[i])
      candidates.push_back(mapped(c));
    candidates.push_back(mapped(block.contentBottom()));
    for (std::size_t k = 1; k < parts.size(); ++k)
      candidates.push_back(items[i].at.y + parts[k].from + parts[k].shift);
  }
  std::sort(candidates.begin(), candidates.end());
  // Whether item `i` has nothing drawn across `c`.
  auto clean = [&](std::size_t i, double c) {
    const Block& block = *items[i].block;
    const auto& parts = partsOf(i);
    const double top = items[i].at.y + parts.front().shift;
    const double end = items[i].at.y + block.contentBottom() + parts.back().shift;
    if (c <= top + kCutTolerance || c >= end - kCutTolerance)
      return true;
    // The part is looked up by where it is drawn. With parts from 0 and from 50, the second
    // shifted by 10, 55 lies in the gap between 50 and 60: local 55 is past the first part's end,
    // and nothing is drawn there.
    std::size_t k = 0;
    while (k + 1 < parts.size() &&
           items[i].at.y + parts[k + 1].from + parts[k + 1].shift <= c + kCutTolerance)
      ++k;
    const double local = c - items[i].at.y - parts[k].shift;
    if (local <= parts[k].from + kCutTolerance ||
        (k + 1 < parts.size() && local >= parts[k + 1].from - kCutTolerance))
      return true;
    return containsCut(own[i], local);
  };
  std::vector<double> out;
  for (double c : candidates) {
    if (c <= kCutTolerance || c >= whole - kCutTolerance ||
        (!out.empty() && c - out.back() <= kCutTolerance))
      continue;
    bool all = true;
    for (std::size_t i = 0; i < items.size() && all && !any; ++i)
      all = clean(i, c);
    if (all)
      out.push_back(c);
  }
  return out;
}

CutOutcome SideBySide::cutAt(const std::vector<Item>& items, double cut, double top,
                             bool topOfPage) {
  CutOutcome outcome;
  if (parts_.size() != items.size())
    reset(items.size());
  // Taken before any block.cutAt() below, which can change a block's height; height() measures
  // growth against these.
  if (naturals_.size() != items.size()) {
    naturals_.clear();
    for (const Item& item : items)
      naturals_.push_back(item.block->size().height);
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    Block& block = *items[i].block;
    const double at = items[i].at.y;
    // A copy, since partsOf() may return the list shared by unmoved items.
    std::vector<Part> parts = partsOf(i);
    if (cut <= at + parts.front().shift + kCutTolerance ||
        cut >= at + block.contentBottom() + parts.back().shift - kCutTolerance)
      continue;
    std::size_t k = 0;
    while (k + 1 < parts.size() &&
           at + parts[k + 1].from + parts[k + 1].shift <= cut + kCutTolerance)
      ++k;
    const double local = cut - at - parts[k].shift;
    if (local <= parts[k].from + kCutTolerance ||
        (k + 1 < parts.size() && local >= parts[k + 1].from - kCutTolerance))
      continue;
    const double localTop = top - at - parts[k].shift;
    const std::vector<double> own = block.lastResortBreaks();
    if (containsCut(own, local)) {
      outcome |= block.cutAt(local, localTop, topOfPage);
      continue;
    }
    // The item's last cut above the page cut; what is below it moves down to the cut.
    const auto above =
        std::lower_bound(own.begin(), own.end(), local - kCutTolerance) - own.begin() - 1;
    // Own cuts at 20 and 40 with the page cut at 50 give `from` 40 and, for an item at 0, a shift
    // of 10, so what follows 40 is drawn from 50 on.
    const double from =
        above >= 0 ? std::max(parts[k].from, own[static_cast<std::size_t>(above)]) : parts[k].from;
    // Moving a piece that already starts the page would only bring it to the top of the next one,
    // so it stays and `clipped` takes its height.
    if (topOfPage && at + from + parts[k].shift <= top + kCutTolerance) {
      // A line or picture taller than the page: drawn over the cut, clipped on both sides.
      const auto below = std::upper_bound(own.begin(), own.end(), local + kCutTolerance);
      outcome.clipped =
          std::max(outcome.clipped, (below == own.end() ? block.contentBottom() : *below) - from);
      continue;
    }
    // The shift counts from the unmoved place, so it replaces the old one and is not added to it.
    // A new part goes at the end of the list, which stays ascending only if cuts come from top to
    // bottom.
    const double shift = cut - at - from;
    if (from <= parts[k].from + kCutTolerance)
      parts[k].shift = shift;
    else
      parts.push_back({from, shift});
    parts_[i] = std::move(parts);
    moved_ = true;
    outcome.changed = true;
    // The block learns that its page ends at `from`, not at `cut`; an item moved whole is not cut
    // at all.
    if (from > kCutTolerance)
      outcome |= block.cutAt(from, localTop, topOfPage);
  }
  moved_ = moved_ || outcome.changed;
  return outcome;
}

void SideBySide::paint(const std::vector<Item>& items, Canvas& canvas, Point origin, double from,
                       double to) const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Block& block = *items[i].block;
    const Point at = items[i].at;
    const auto& parts = partsOf(i);
    const double whole = block.size().height;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const double localFrom = parts[k].from;
      const double localTo = k + 1 < parts.size() ? parts[k + 1].from : whole;
      const double y = at.y + parts[k].shift;
      // With parts from 0 and 40, the second shifted by 10, and a height of 60, the slice from 50
      // skips the first part and paints the block's 40 to 60 at the origin.
      const double a = std::max(y + localFrom, from);
      const double b = std::min(y + localTo, to);
      if (b - a <= kCutTolerance)
        continue;
      const Point drawAt{origin.x + at.x, origin.y + a - from};
      if (a - y <= kCutTolerance && b - y >= whole - kCutTolerance)
        block.paint(canvas, drawAt);
      else
        block.paintSlice(canvas, drawAt, a - y, b - y);
    }
  }
}

}  // namespace ov::pdf
