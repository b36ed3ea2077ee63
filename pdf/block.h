#pragma once

#include <memory>
#include <vector>

#include "pdf/canvas.h"
#include "pdf/font_provider.h"
#include "pdf/geometry.h"

namespace ov::pdf {

// What layout needs besides the width: the Pango context and the document's faces.
struct LayoutContext {
  PangoContext* pango = nullptr;
  const FontTheme* fonts = nullptr;
  // The block is drawn right after this layout and then dropped: it keeps what it shaped for
  // paint() instead of shaping again.
  bool drawnNext = false;
  // How many more paragraphs may keep their shaped text from layout until paint (null: none).
  // Beyond it they shape again when drawn, so a document's memory stops growing with its length.
  int* keepBudget = nullptr;
};

// What a page cut through a block did to it.
struct CutOutcome {
  // Its height or cuts changed: parts side by side were moved down to continue on the next page.
  bool changed = false;
  // The height of a line or picture taller than a page that the cut went through (0: none).
  double clipped = 0;

  CutOutcome& operator|=(const CutOutcome& other) {
    changed = changed || other.changed;
    clipped = clipped > other.clipped ? clipped : other.clipped;
    return *this;
  }
};

// A laid-out element of a page. layout() is called before size(), breaks() and paint(); it may be
// called again with another width.
class Block {
 public:
  virtual ~Block() = default;

  // Lays the block out in at most `maxWidth`; returns and keeps its size. Blocks take the whole
  // width offered unless they have a fixed width.
  virtual Size layout(const LayoutContext& context, double maxWidth) = 0;
  // The width the block would take with no limit (single-line text, fixed boxes).
  virtual double intrinsicWidth(const LayoutContext& context) = 0;
  virtual void paint(Canvas& canvas, Point origin) const = 0;

  // Offsets from the top where the flow may cut this block between pages, ascending; empty for a
  // block that moves to the next page whole.
  virtual std::vector<double> breaks() const { return {}; }
  // Where the block may still be cut when it cannot be placed otherwise (taller than a page): also
  // between the lines, rows and parts it keeps together, but never through a line. Ascending; a
  // superset of breaks().
  virtual std::vector<double> forcedBreaks() const { return breaks(); }
  // Where the block may be cut when even that leaves a part taller than a page: also where only
  // some of the blocks side by side are cut (the others continue whole on the next page, see
  // cutAt()). Ascending; a superset of forcedBreaks().
  virtual std::vector<double> lastResortBreaks() const { return forcedBreaks(); }
  // Draws the part between the cuts `from` and `to` with its top at `origin`; by default the
  // whole block, shifted and clipped.
  virtual void paintSlice(Canvas& canvas, Point origin, double from, double to) const;
  // The flow cuts the block at `cut`, one of its lastResortBreaks(); `top` is where the block's
  // part on the page that ends there starts, `topOfPage` whether that is the page's top. Blocks
  // side by side that are not all cut there move what is below their own last cut down to it. A new
  // layout() forgets the cuts.
  virtual CutOutcome cutAt(double cut, double top, bool topOfPage) {
    (void)cut;
    (void)top;
    (void)topOfPage;
    return {};
  }
  // Height drawn again at the top of each continuation (the header rows of a table).
  virtual double repeatedHeight() const { return 0; }
  virtual void paintRepeated(Canvas&, Point) const {}
  // Grows the laid-out block to `height` where it can (boxes in a stretched row).
  virtual void stretchTo(double height) { (void)height; }
  // Where what the block draws beyond its background ends: a cut below it splits nothing.
  virtual double contentBottom() const { return size_.height; }

  const Size& size() const { return size_; }

  // A heading: moved to the next page rather than left alone at the foot of one.
  void setKeepWithNext(bool keep) { keepWithNext_ = keep; }
  bool keepsWithNext() const { return keepWithNext_; }

  // A breakable block that moves to the next page whole when it fits there; only one taller than
  // a page is cut.
  void setWholeWhenItFits(bool whole) { wholeWhenItFits_ = whole; }
  bool wholeWhenItFits() const { return wholeWhenItFits_; }

 protected:
  Size size_;

 private:
  bool keepWithNext_ = false;
  bool wholeWhenItFits_ = false;
};

using BlockPtr = std::shared_ptr<Block>;
using Blocks = std::vector<BlockPtr>;

inline void Block::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  canvas.save();
  canvas.clipRect({origin.x - 2, origin.y, size_.width + 4, to - from});
  paint(canvas, {origin.x, origin.y - from});
  canvas.restore();
}

inline BlockPtr keepWithNext(BlockPtr block) {
  block->setKeepWithNext(true);
  return block;
}

inline BlockPtr wholeWhenItFits(BlockPtr block) {
  block->setWholeWhenItFits(true);
  return block;
}

}  // namespace ov::pdf
