#include "pdf/drawing.h"

#include <algorithm>

namespace ov::pdf {

Drawing::Drawing(std::optional<double> width, double height, Painter painter,
                 std::vector<Placed> children)
    : width_(width),
      height_(height),
      painter_(std::move(painter)),
      children_(std::move(children)) {}

double Drawing::intrinsicWidth(const LayoutContext&) {
  return width_.value_or(0);
}

Size Drawing::layout(const LayoutContext& context, double maxWidth) {
  for (auto& c : children_)
    c.block->layout(context, c.width ? *c.width : c.block->intrinsicWidth(context));
  size_ = {width_ ? std::min(*width_, maxWidth) : maxWidth, height_};
  return size_;
}

void Drawing::paint(Canvas& canvas, Point origin) const {
  canvas.save();
  canvas.clipRect({origin.x, origin.y, size_.width, size_.height});
  canvas.save();
  canvas.translate(origin.x, origin.y);
  if (painter_)
    painter_(canvas, size_);
  canvas.restore();
  for (const auto& c : children_)
    c.block->paint(canvas, {origin.x + c.at.x, origin.y + c.at.y});
  canvas.restore();
}

BlockPtr drawing(std::optional<double> width, double height, Drawing::Painter painter,
                 std::vector<Drawing::Placed> children) {
  return std::make_shared<Drawing>(width, height, std::move(painter), std::move(children));
}

}  // namespace ov::pdf
