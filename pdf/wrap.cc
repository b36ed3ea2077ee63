#include "pdf/wrap.h"

#include <algorithm>

#include "pdf/side_by_side.h"

namespace ov::pdf {

Wrap::Wrap(Blocks children, double spacing, double runSpacing, bool centreRuns)
    : children_(std::move(children)),
      spacing_(spacing),
      runSpacing_(runSpacing),
      centreRuns_(centreRuns) {}

double Wrap::intrinsicWidth(const LayoutContext& context) {
  double sum = 0;
  for (const auto& c : children_)
    sum += c->intrinsicWidth(context);
  if (children_.size() > 1)
    sum += spacing_ * static_cast<double>(children_.size() - 1);
  return sum;
}

Size Wrap::layout(const LayoutContext& context, double maxWidth) {
  offsets_.assign(children_.size(), {});
  double x = 0, y = 0, runHeight = 0;
  std::size_t runStart = 0;
  auto closeRun = [&](std::size_t end) {
    for (std::size_t j = runStart; j < end; ++j) {
      if (centreRuns_)
        offsets_[j].y = y + (runHeight - children_[j]->size().height) / 2;
      else
        offsets_[j].y = y;
    }
  };
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const double w = std::min(children_[i]->intrinsicWidth(context), maxWidth);
    const Size s = children_[i]->layout(context, w);
    if (i > runStart && x + s.width > maxWidth + 0.001) {
      closeRun(i);
      y += runHeight + runSpacing_;
      x = 0;
      runHeight = 0;
      runStart = i;
    }
    offsets_[i].x = x;
    x += s.width + spacing_;
    runHeight = std::max(runHeight, s.height);
  }
  closeRun(children_.size());
  size_ = {maxWidth, children_.empty() ? 0 : y + runHeight};
  return size_;
}

void Wrap::paint(Canvas& canvas, Point origin) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->paint(canvas, {origin.x + offsets_[i].x, origin.y + offsets_[i].y});
}

std::vector<double> Wrap::forcedBreaks() const {
  std::vector<SideBySideItem> items;
  for (std::size_t i = 0; i < children_.size(); ++i)
    items.push_back(sideBySideItem(*children_[i], offsets_[i].y, true));
  return sideBySideCuts(items, 0, size_.height);
}

BlockPtr wrap(Blocks children, double spacing, double runSpacing) {
  return std::make_shared<Wrap>(std::move(children), spacing, runSpacing);
}

}  // namespace ov::pdf
