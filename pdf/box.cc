#include "pdf/box.h"

#include <algorithm>

namespace ov::pdf {

bool Borders::uniform() const {
  auto same = [](const BorderSide& a, const BorderSide& b) {
    return a.width == b.width && a.color == b.color;
  };
  return same(left, top) && same(left, right) && same(left, bottom);
}

Box::Box(BoxStyle style, BlockPtr child) : style_(std::move(style)), child_(std::move(child)) {}

double Box::intrinsicWidth(const LayoutContext& context) {
  double inner = style_.width.value_or((child_ ? child_->intrinsicWidth(context) : 0) +
                                       style_.padding.horizontal());
  return inner + style_.margin.horizontal();
}

Size Box::layout(const LayoutContext& context, double maxWidth) {
  const Edges& m = style_.margin;
  const Edges& p = style_.padding;
  const double outer = std::max(0.0, maxWidth - m.horizontal());
  double width = style_.width ? std::min(*style_.width, outer) : outer;
  if (style_.shrink && !style_.width && child_)
    width = std::min(outer, child_->intrinsicWidth(context) + p.horizontal());
  double childHeight = 0;
  childOffset_ = {m.left + p.left, m.top + p.top};
  if (child_) {
    const double inner = std::max(0.0, width - p.horizontal());
    const Size c = child_->layout(context, inner);
    childHeight = c.height;
    childOffset_.x += (inner - c.width) * style_.alignX;
  }
  double height = style_.height.value_or(childHeight + p.vertical());
  if (style_.height && child_)
    childOffset_.y += std::max(0.0, *style_.height - p.vertical() - childHeight) * style_.alignY;
  const bool narrow = style_.width || style_.shrink;
  size_ = {narrow ? width + m.horizontal() : maxWidth, height + m.vertical()};
  return size_;
}

void Box::paintFrame(Canvas& canvas, Point origin, bool borders) const {
  const Edges& m = style_.margin;
  const Rect frame{origin.x + m.left, origin.y + m.top, size_.width - m.horizontal(),
                   size_.height - m.vertical()};
  const Borders& b = style_.borders;
  const bool rounded = style_.radius > 0 || style_.shape == BoxShape::circle;
  auto outline = [&](const Rect& r) {
    if (style_.shape == BoxShape::circle)
      return Path::circle({r.x + r.width / 2, r.y + r.height / 2}, std::min(r.width, r.height) / 2);
    return Path::roundedRect(r, style_.radius);
  };
  if (!borders) {
    if (style_.background)
      canvas.fill(outline(frame), *style_.background);
    return;
  }
  if (rounded && b.uniform()) {
    if (b.left.width > 0) {
      const double h = b.left.width / 2;
      canvas.stroke(outline({frame.x + h, frame.y + h, frame.width - 2 * h, frame.height - 2 * h}),
                    b.left.color, {b.left.width});
    }
  } else {
    // Edges drawn as filled strips inside the frame, so widths add up exactly.
    if (b.top.width > 0)
      canvas.fill(Path::rect({frame.x, frame.y, frame.width, b.top.width}), b.top.color);
    if (b.bottom.width > 0) {
      canvas.fill(
          Path::rect({frame.x, frame.bottom() - b.bottom.width, frame.width, b.bottom.width}),
          b.bottom.color);
    }
    if (b.right.width > 0) {
      canvas.fill(Path::rect({frame.right() - b.right.width, frame.y, b.right.width, frame.height}),
                  b.right.color);
    }
    if (b.left.width > 0)
      canvas.fill(Path::rect({frame.x, frame.y, b.left.width, frame.height}), b.left.color);
  }
}

void Box::paint(Canvas& canvas, Point origin) const {
  paintFrame(canvas, origin, false);
  // Borders over the content, so a full-width child does not hide them.
  if (child_)
    child_->paint(canvas, {origin.x + childOffset_.x, origin.y + childOffset_.y});
  paintFrame(canvas, origin, true);
}

void Box::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  canvas.save();
  canvas.clipRect({origin.x - 2, origin.y, size_.width + 4, to - from});
  const Point top{origin.x, origin.y - from};
  paintFrame(canvas, top, false);
  if (child_) {
    const Point at{top.x + childOffset_.x, top.y + childOffset_.y};
    const double whole = child_->size().height;
    const double childFrom = std::max(0.0, from - childOffset_.y);
    const double childTo = std::min(whole, to - childOffset_.y);
    if (childFrom <= 0 && childTo >= whole)
      child_->paint(canvas, at);
    else if (childTo > childFrom)
      child_->paintSlice(canvas, {at.x, at.y + childFrom}, childFrom, childTo);
  }
  paintFrame(canvas, top, true);
  canvas.restore();
}

std::vector<double> Box::childCuts(std::vector<double> cuts) const {
  for (double& c : cuts)
    c += childOffset_.y;
  return cuts;
}

std::vector<double> Box::breaks() const {
  return child_ ? childCuts(child_->breaks()) : std::vector<double>{};
}

std::vector<double> Box::forcedBreaks() const {
  return child_ ? childCuts(child_->forcedBreaks()) : std::vector<double>{};
}

std::vector<double> Box::lastResortBreaks() const {
  return child_ ? childCuts(child_->lastResortBreaks()) : std::vector<double>{};
}

CutOutcome Box::cutAt(double cut, double top, bool topOfPage) {
  if (!child_)
    return {};
  const double before = child_->size().height;
  const CutOutcome outcome = child_->cutAt(cut - childOffset_.y, top - childOffset_.y, topOfPage);
  if (!style_.height)
    size_.height += child_->size().height - before;
  return outcome;
}

double Box::contentBottom() const {
  return child_ ? childOffset_.y + child_->contentBottom() : 0;
}

double Box::repeatedHeight() const {
  const double child = child_ ? child_->repeatedHeight() : 0;
  return child > 0 ? childOffset_.y + child : 0;
}

void Box::paintRepeated(Canvas& canvas, Point origin) const {
  paintSlice(canvas, origin, 0, repeatedHeight());
}

void Box::stretchTo(double height) {
  if (!style_.height && height > size_.height)
    size_.height = height;
}

BlockPtr box(BoxStyle style, BlockPtr child) {
  return std::make_shared<Box>(std::move(style), std::move(child));
}

BlockPtr spacer(double width, double height) {
  BoxStyle s;
  s.width = width;
  s.height = height;
  return box(s);
}

BlockPtr vspace(double height) {
  BoxStyle s;
  s.height = height;
  return box(s);
}

BlockPtr padded(Edges margin, BlockPtr child) {
  BoxStyle s;
  s.margin = margin;
  return box(s, std::move(child));
}

}  // namespace ov::pdf
