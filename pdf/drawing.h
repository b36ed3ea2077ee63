#pragma once

#include <functional>
#include <optional>

#include "pdf/block.h"

namespace ov::pdf {

// A fixed-height area (full width unless a width is given) in which `draw` paints vector shapes
// in local coordinates, then the absolutely placed children are laid out at their positions;
// everything is clipped to the area.
class Drawing : public Block {
 public:
  using Painter = std::function<void(Canvas& canvas, Size size)>;
  struct Placed {
    Point at;
    BlockPtr block;
    std::optional<double> width;  // intrinsic width when unset
  };

  Drawing(std::optional<double> width, double height, Painter painter,
          std::vector<Placed> children = {});

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;

 private:
  std::optional<double> width_;
  double height_;
  Painter painter_;
  std::vector<Placed> children_;
};

BlockPtr drawing(std::optional<double> width, double height, Drawing::Painter painter,
                 std::vector<Drawing::Placed> children = {});

}  // namespace ov::pdf
