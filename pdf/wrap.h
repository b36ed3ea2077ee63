#pragma once

#include "pdf/block.h"
#include "pdf/side_by_side.h"

namespace ov::pdf {

// Items at their intrinsic widths, left to right, starting a new run when the next one does not
// fit; items of a run are centred on its height when `centreRuns` is set, else top-aligned.
class Wrap : public Block {
 public:
  Wrap(Blocks children, double spacing, double runSpacing, bool centreRuns = true);

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  void paintSlice(Canvas& canvas, Point origin, double from, double to) const override;
  // Between its runs, and inside items where the items beside them allow it.
  std::vector<double> forcedBreaks() const override;
  // Also where only some items of a run are cut.
  std::vector<double> lastResortBreaks() const override;
  CutOutcome cutAt(double cut, double top, bool topOfPage) override;

 private:
  // Items [begin, end) side by side from `top`.
  struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    double top = 0;
    double natural = 0;
    SideBySide group;
  };
  std::vector<SideBySide::Item> items(const Run& run) const;
  double heightOf(const Run& run) const;
  std::vector<double> cutsWhere(SideBySide::Cuts which) const;

  Blocks children_;
  double spacing_;
  double runSpacing_;
  bool centreRuns_;
  std::vector<Point> offsets_;  // in the run
  std::vector<Run> runs_;
};

BlockPtr wrap(Blocks children, double spacing, double runSpacing);

}  // namespace ov::pdf
