#pragma once

#include <optional>

#include "pdf/block.h"
#include "pdf/color.h"

namespace ov::pdf {

struct BorderSide {
  double width = 0;
  Color color = Color::black();
};

struct Borders {
  BorderSide left, top, right, bottom;

  static Borders all(double width, Color color) {
    const BorderSide s{width, color};
    return {s, s, s, s};
  }
  bool uniform() const;
};

enum class BoxShape { rectangle, circle };

// A container: outer margin, background, per-edge borders, rounded corners or a circle, inner
// padding, an optional fixed width and height; the child is aligned inside. Cuts of a breakable
// child pass through, so a framed paragraph can continue on the next page.
struct BoxStyle {
  Edges margin;
  Edges padding;
  std::optional<Color> background;
  Borders borders;
  double radius = 0;
  BoxShape shape = BoxShape::rectangle;
  std::optional<double> width;
  std::optional<double> height;
  // Takes its content's width instead of the width offered (pills, badges).
  bool shrink = false;
  // Where a narrower fixed-size child sits: 0 left/top, 0.5 centre, 1 right/bottom.
  double alignX = 0;
  double alignY = 0;
};

class Box : public Block {
 public:
  Box(BoxStyle style, BlockPtr child = nullptr);

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  std::vector<double> breaks() const override;
  std::vector<double> forcedBreaks() const override;
  std::vector<double> lastResortBreaks() const override;
  // Passed to the child; the box grows with it.
  CutOutcome cutAt(double cut, double top, bool topOfPage) override;
  // The frame clipped to the slice and only the child's part of it.
  void paintSlice(Canvas& canvas, Point origin, double from, double to) const override;
  double contentBottom() const override;
  // The top of the box down to the end of its child's repeated rows: a framed table repeats its
  // frame's top with its header.
  double repeatedHeight() const override;
  void paintRepeated(Canvas& canvas, Point origin) const override;
  void stretchTo(double height) override;

 private:
  void paintFrame(Canvas& canvas, Point origin, bool borders) const;
  std::vector<double> childCuts(std::vector<double> cuts) const;

  BoxStyle style_;
  BlockPtr child_;
  Point childOffset_;
};

BlockPtr box(BoxStyle style, BlockPtr child = nullptr);
// Empty space (a gap in a row or column).
BlockPtr spacer(double width, double height);
BlockPtr vspace(double height);
BlockPtr padded(Edges margin, BlockPtr child);

}  // namespace ov::pdf
