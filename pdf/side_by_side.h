#pragma once

#include <vector>

#include "pdf/block.h"

namespace ov::pdf {

// One of several blocks placed side by side (a row's items, a table row's cells), in the
// coordinates of what holds them.
struct SideBySideItem {
  double top = 0;
  double contentBottom = 0;
  std::vector<double> cuts;  // ascending, already offset by `top`
};

// `block` with its top at `top`, cut by its breaks() or, when `forced`, its forcedBreaks().
SideBySideItem sideBySideItem(const Block& block, double top, bool forced);

// The offsets strictly between `from` and `to` where every item may be cut: each is either cut
// there by one of its own cuts, or has nothing drawn across it. Ascending.
std::vector<double> sideBySideCuts(const std::vector<SideBySideItem>& items, double from,
                                   double to);

// Blocks side by side (a row's items, a table row's cells, a run of tags) that the flow may cut
// where any one of them may be cut: a page cut that falls inside another's line or picture moves
// the rest of that one, from its last cut above, down to the cut, so it continues whole on the
// next page. The group grows by what it moved.
class SideBySide {
 public:
  struct Item {
    Block* block = nullptr;
    Point at;  // in the group's coordinates
  };

  // Forgets the cuts made so far, for `count` items.
  void reset(std::size_t count);
  bool moved() const { return moved_; }

  // The height of the group whose items, unmoved, take `natural`.
  double height(const std::vector<Item>& items, double natural) const;
  // Which cuts of the items are asked for: breaks(), forcedBreaks() or lastResortBreaks().
  enum class Cuts { preferred, forced, lastResort };
  // Where the group may be cut, ascending, strictly inside it: as a last resort wherever any item
  // may be cut; else only where no item is cut through.
  std::vector<double> cuts(const std::vector<Item>& items, double natural, Cuts which) const;
  // The flow cuts the group at `cut`; `top` is where the group's part on the page that ends there
  // starts, `topOfPage` whether that is the page's top.
  CutOutcome cutAt(const std::vector<Item>& items, double cut, double top, bool topOfPage);
  // The part of the group between `from` and `to`, with `from` at `origin`.
  void paint(const std::vector<Item>& items, Canvas& canvas, Point origin, double from,
             double to) const;

 private:
  // Where an item's part from its own offset `from` on is drawn: moved down by `shift`.
  struct Part {
    double from = 0;
    double shift = 0;
  };
  const std::vector<Part>& partsOf(std::size_t item) const;
  static std::size_t partAt(const std::vector<Part>& parts, double local);

  std::vector<std::vector<Part>> parts_;  // per item; empty: not moved
  std::vector<double> naturals_;          // the items' heights before the first cut
  bool moved_ = false;
};

}  // namespace ov::pdf
