#pragma once

#include "pdf/block.h"

namespace ov::pdf {

// Items at their intrinsic widths, left to right, starting a new run when the next one does not
// fit; items of a run are centred on its height when `centreRuns` is set, else top-aligned.
class Wrap : public Block {
 public:
  Wrap(Blocks children, double spacing, double runSpacing, bool centreRuns = true);

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  // Between its runs, and inside items where the items beside them allow it.
  std::vector<double> forcedBreaks() const override;

 private:
  Blocks children_;
  double spacing_;
  double runSpacing_;
  bool centreRuns_;
  std::vector<Point> offsets_;
};

BlockPtr wrap(Blocks children, double spacing, double runSpacing);

}  // namespace ov::pdf
