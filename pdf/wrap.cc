#include "pdf/wrap.h"

#include <algorithm>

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
  runs_.clear();
  double x = 0, y = 0, runHeight = 0;
  std::size_t runStart = 0;
  auto closeRun = [&](std::size_t end) {
    for (std::size_t j = runStart; j < end; ++j)
      offsets_[j].y = centreRuns_ ? (runHeight - children_[j]->size().height) / 2 : 0;
    Run run{runStart, end, y, runHeight, {}};
    run.group.reset(end - runStart);
    runs_.push_back(std::move(run));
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
  if (!children_.empty())
    closeRun(children_.size());
  size_ = {maxWidth, children_.empty() ? 0 : y + runHeight};
  return size_;
}

std::vector<SideBySide::Item> Wrap::items(const Run& run) const {
  std::vector<SideBySide::Item> out;
  for (std::size_t i = run.begin; i < run.end; ++i)
    out.push_back({children_[i].get(), offsets_[i]});
  return out;
}

double Wrap::heightOf(const Run& run) const {
  return run.group.height(items(run), run.natural);
}

void Wrap::paint(Canvas& canvas, Point origin) const {
  paintSlice(canvas, origin, 0, size_.height);
}

void Wrap::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  for (const Run& run : runs_) {
    const double h = heightOf(run);
    if (run.top >= to || run.top + h <= from)
      continue;
    run.group.paint(items(run), canvas, {origin.x, origin.y + std::max(0.0, run.top - from)},
                    std::max(0.0, from - run.top), std::min(h, to - run.top));
  }
}

std::vector<double> Wrap::cutsWhere(SideBySide::Cuts which) const {
  std::vector<double> cuts;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    const Run& run = runs_[r];
    if (r > 0)
      cuts.push_back(run.top);
    for (double c : run.group.cuts(items(run), run.natural, which))
      cuts.push_back(run.top + c);
  }
  return cuts;
}

std::vector<double> Wrap::forcedBreaks() const {
  return cutsWhere(SideBySide::Cuts::forced);
}

std::vector<double> Wrap::lastResortBreaks() const {
  return cutsWhere(SideBySide::Cuts::lastResort);
}

CutOutcome Wrap::cutAt(double cut, double top, bool topOfPage) {
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    Run& run = runs_[r];
    const double before = heightOf(run);
    if (cut <= run.top || cut >= run.top + before)
      continue;
    const CutOutcome outcome = run.group.cutAt(items(run), cut - run.top, top - run.top, topOfPage);
    const double grown = heightOf(run) - before;
    for (std::size_t later = r + 1; later < runs_.size(); ++later)
      runs_[later].top += grown;
    size_.height += grown;
    return outcome;
  }
  return {};
}

BlockPtr wrap(Blocks children, double spacing, double runSpacing) {
  return std::make_shared<Wrap>(std::move(children), spacing, runSpacing);
}

}  // namespace ov::pdf
