#pragma once

#include "pdf/block.h"
#include "pdf/side_by_side.h"

namespace ov::pdf {

enum class MainAlign { start, center, end, spaceBetween };
enum class CrossAlign { start, center, end, stretch };

// A row item; a positive flex weight shares the width left by the fixed items.
struct FlexChild {
  BlockPtr block;
  double flex = 0;
};

// Items side by side: fixed items take their intrinsic width, flexible ones share the rest by
// weight.
class Row : public Block {
 public:
  Row(std::vector<FlexChild> children, double spacing = 0, MainAlign main = MainAlign::start,
      CrossAlign cross = CrossAlign::start);

  // A row moves whole unless allowed cuts: then it may be cut where every child may be cut or
  // has nothing left to draw.
  Row& allowCuts() {
    allowCuts_ = true;
    return *this;
  }

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  void paintSlice(Canvas& canvas, Point origin, double from, double to) const override;
  std::vector<double> breaks() const override;
  std::vector<double> forcedBreaks() const override;
  // Also where only some items are cut: the others continue whole on the next page.
  std::vector<double> lastResortBreaks() const override;
  CutOutcome cutAt(double cut, double top, bool topOfPage) override;

 private:
  std::vector<SideBySide::Item> items() const;

  bool allowCuts_ = false;
  std::vector<FlexChild> children_;
  double spacing_;
  MainAlign main_;
  CrossAlign cross_;
  std::vector<Point> offsets_;
  double natural_ = 0;
  SideBySide group_;
};

// Blocks one under the other at the full width. A continuing paragraph inside may still be cut;
// keepTogether() forbids every cut.
class Column : public Block {
 public:
  explicit Column(Blocks children, double spacing = 0, CrossAlign cross = CrossAlign::stretch);

  Column& keepTogether() {
    keepTogether_ = true;
    return *this;
  }

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  // Only the children in the slice, each only its part: a link is written on its own page.
  void paintSlice(Canvas& canvas, Point origin, double from, double to) const override;
  std::vector<double> breaks() const override;
  // Also between its children.
  std::vector<double> forcedBreaks() const override;
  std::vector<double> lastResortBreaks() const override;
  // Passed to the child it falls in; the children below move down by what that one grew.
  CutOutcome cutAt(double cut, double top, bool topOfPage) override;

 private:
  std::vector<double> cutsWhere(bool lastResort) const;

  Blocks children_;
  double spacing_;
  CrossAlign cross_;
  bool keepTogether_ = false;
  std::vector<Point> offsets_;
};

BlockPtr row(std::vector<FlexChild> children, double spacing = 0, MainAlign main = MainAlign::start,
             CrossAlign cross = CrossAlign::start);
BlockPtr column(Blocks children, double spacing = 0);
// Moved to the next page as one when it does not fit.
BlockPtr keepTogether(Blocks children);
FlexChild flex(BlockPtr block, double weight = 1);
FlexChild fixed(BlockPtr block);

}  // namespace ov::pdf
