#include "pdf/flex.h"

#include <algorithm>
#include <cmath>

namespace ov::pdf {

namespace {

constexpr double kPartTolerance = 1e-6;

// Draws the part of `block` (its top at `top` in its parent) that lies between the parent's
// offsets `from` and `to`, with `from` at `origin`.
void paintPart(const Block& block, Canvas& canvas, Point origin, Point top, double from,
               double to) {
  const double whole = block.size().height;
  const double a = std::max(top.y, from);
  const double b = std::min(top.y + whole, to);
  if (b - a <= kPartTolerance && !(whole <= kPartTolerance && top.y >= from && top.y < to))
    return;
  const Point at{origin.x + top.x, origin.y + a - from};
  if (a - top.y <= kPartTolerance && b - top.y >= whole - kPartTolerance)
    block.paint(canvas, at);
  else
    block.paintSlice(canvas, at, a - top.y, b - top.y);
}

}  // namespace

Row::Row(std::vector<FlexChild> children, double spacing, MainAlign main, CrossAlign cross)
    : children_(std::move(children)), spacing_(spacing), main_(main), cross_(cross) {}

double Row::intrinsicWidth(const LayoutContext& context) {
  double sum = 0;
  for (const auto& c : children_)
    sum += c.block->intrinsicWidth(context);
  if (children_.size() > 1)
    sum += spacing_ * static_cast<double>(children_.size() - 1);
  return sum;
}

Size Row::layout(const LayoutContext& context, double maxWidth) {
  const std::size_t n = children_.size();
  std::vector<double> widths(n, 0);
  double gaps = n > 1 ? spacing_ * static_cast<double>(n - 1) : 0;
  double used = gaps;
  double weights = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (children_[i].flex > 0) {
      weights += children_[i].flex;
      continue;
    }
    widths[i] =
        std::min(children_[i].block->intrinsicWidth(context), std::max(0.0, maxWidth - used));
    used += widths[i];
  }
  const double rest = std::max(0.0, maxWidth - used);
  for (std::size_t i = 0; i < n; ++i) {
    if (children_[i].flex > 0)
      widths[i] = rest * children_[i].flex / weights;
  }
  double height = 0;
  double total = gaps;
  for (std::size_t i = 0; i < n; ++i) {
    const Size s = children_[i].block->layout(context, widths[i]);
    widths[i] = s.width;
    total += s.width;
    height = std::max(height, s.height);
  }
  double x = 0;
  double gap = spacing_;
  const double free = std::max(0.0, maxWidth - total);
  if (weights == 0) {
    if (main_ == MainAlign::center)
      x = free / 2;
    else if (main_ == MainAlign::end)
      x = free;
    else if (main_ == MainAlign::spaceBetween && n > 1)
      gap += free / static_cast<double>(n - 1);
  }
  offsets_.assign(n, {});
  for (std::size_t i = 0; i < n; ++i) {
    Block& b = *children_[i].block;
    if (cross_ == CrossAlign::stretch)
      b.stretchTo(height);
    const double slack = height - b.size().height;
    double y = 0;
    if (cross_ == CrossAlign::center)
      y = slack / 2;
    else if (cross_ == CrossAlign::end)
      y = slack;
    offsets_[i] = {x, y};
    x += widths[i] + gap;
  }
  natural_ = height;
  group_.reset(n);
  size_ = {maxWidth, height};
  return size_;
}

std::vector<SideBySide::Item> Row::items() const {
  std::vector<SideBySide::Item> out;
  for (std::size_t i = 0; i < children_.size(); ++i)
    out.push_back({children_[i].block.get(), offsets_[i]});
  return out;
}

void Row::paint(Canvas& canvas, Point origin) const {
  if (!group_.moved()) {
    for (std::size_t i = 0; i < children_.size(); ++i)
      children_[i].block->paint(canvas, {origin.x + offsets_[i].x, origin.y + offsets_[i].y});
    return;
  }
  group_.paint(items(), canvas, origin, 0, size_.height);
}

void Row::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  group_.paint(items(), canvas, origin, from, to);
}

std::vector<double> Row::breaks() const {
  return allowCuts_ ? group_.cuts(items(), natural_, SideBySide::Cuts::preferred)
                    : std::vector<double>{};
}

std::vector<double> Row::forcedBreaks() const {
  return group_.cuts(items(), natural_, SideBySide::Cuts::forced);
}

std::vector<double> Row::lastResortBreaks() const {
  return group_.cuts(items(), natural_, SideBySide::Cuts::lastResort);
}

CutOutcome Row::cutAt(double cut, double top, bool topOfPage) {
  const CutOutcome outcome = group_.cutAt(items(), cut, top, topOfPage);
  size_.height = group_.height(items(), natural_);
  return outcome;
}

Column::Column(Blocks children, double spacing, CrossAlign cross)
    : children_(std::move(children)), spacing_(spacing), cross_(cross) {}

double Column::intrinsicWidth(const LayoutContext& context) {
  double w = 0;
  for (const auto& c : children_)
    w = std::max(w, c->intrinsicWidth(context));
  return w;
}

Size Column::layout(const LayoutContext& context, double maxWidth) {
  double y = 0;
  offsets_.clear();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (i > 0)
      y += spacing_;
    const Size s = children_[i]->layout(context, maxWidth);
    double x = 0;
    if (cross_ == CrossAlign::center)
      x = (maxWidth - s.width) / 2;
    else if (cross_ == CrossAlign::end)
      x = maxWidth - s.width;
    offsets_.push_back({x, y});
    y += s.height;
  }
  size_ = {maxWidth, y};
  return size_;
}

void Column::paint(Canvas& canvas, Point origin) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->paint(canvas, {origin.x + offsets_[i].x, origin.y + offsets_[i].y});
}

void Column::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    paintPart(*children_[i], canvas, origin, offsets_[i], from, to);
}

CutOutcome Column::cutAt(double cut, double top, bool topOfPage) {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Block& child = *children_[i];
    const double y = offsets_[i].y;
    const double before = child.size().height;
    if (cut <= y + kPartTolerance || cut >= y + before - kPartTolerance)
      continue;
    const CutOutcome outcome = child.cutAt(cut - y, top - y, topOfPage);
    const double grown = child.size().height - before;
    if (grown != 0) {
      for (std::size_t j = i + 1; j < children_.size(); ++j)
        offsets_[j].y += grown;
      size_.height += grown;
    }
    return outcome;
  }
  return {};
}

std::vector<double> Column::breaks() const {
  std::vector<double> cuts;
  if (keepTogether_)
    return cuts;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    for (double c : children_[i]->breaks())
      cuts.push_back(offsets_[i].y + c);
  }
  return cuts;
}

std::vector<double> Column::forcedBreaks() const {
  return cutsWhere(false);
}

std::vector<double> Column::lastResortBreaks() const {
  return cutsWhere(true);
}

std::vector<double> Column::cutsWhere(bool lastResort) const {
  std::vector<double> cuts;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (i > 0 && offsets_[i].y > 0 && offsets_[i].y < size_.height)
      cuts.push_back(offsets_[i].y);
    for (double c : lastResort ? children_[i]->lastResortBreaks() : children_[i]->forcedBreaks())
      cuts.push_back(offsets_[i].y + c);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  return cuts;
}

BlockPtr row(std::vector<FlexChild> children, double spacing, MainAlign main, CrossAlign cross) {
  return std::make_shared<Row>(std::move(children), spacing, main, cross);
}

BlockPtr column(Blocks children, double spacing) {
  return std::make_shared<Column>(std::move(children), spacing);
}

BlockPtr keepTogether(Blocks children) {
  auto c = std::make_shared<Column>(std::move(children));
  c->keepTogether();
  return c;
}

FlexChild flex(BlockPtr block, double weight) {
  return {std::move(block), weight};
}

FlexChild fixed(BlockPtr block) {
  return {std::move(block), 0};
}

}  // namespace ov::pdf
