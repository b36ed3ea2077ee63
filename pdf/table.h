#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "pdf/block.h"
#include "pdf/color.h"
#include "pdf/geometry.h"
#include "pdf/side_by_side.h"

namespace ov::pdf {

// A column's width: a share of the width left by the others (ratio), the widest cell
// (intrinsic), or fixed points.
struct TableColumn {
  enum class Kind { ratio, intrinsic, fixed };
  Kind kind = Kind::ratio;
  double value = 1;

  static TableColumn ratio(double weight) { return {Kind::ratio, weight}; }
  static TableColumn intrinsic() { return {Kind::intrinsic, 0}; }
  static TableColumn fixedWidth(double points) { return {Kind::fixed, points}; }
};

struct TableCell {
  BlockPtr block;
  std::optional<Color> fill;
};

struct TableRow {
  std::vector<TableCell> cells;
  std::optional<Color> fill;
};

enum class TableLines { none, hairlines, grid };

struct TableStyle {
  Edges cellPadding = Edges::symmetric(4, 3);
  int headerRows = 0;
  // Body rows alternate between these fills (first body row takes the first).
  std::optional<Color> evenFill;
  std::optional<Color> oddFill;
  std::optional<Color> headerFill;
  TableLines lines = TableLines::hairlines;
  double lineWidth = 0.5;
  Color lineColor = Color::hex(0xE1E5E8);
};

// Builds row `index` of a table whose rows are made when needed.
using TableRowSource = std::function<TableRow(std::size_t index)>;

// Rows of cells; may be cut between body rows, and its header rows are drawn again at the top of
// every continuation. A table given a row source keeps no rows: each is built to be measured and
// again to be drawn, so a table of any length takes memory for one row at a time.
class Table : public Block {
 public:
  Table(std::vector<TableColumn> columns, std::vector<TableRow> rows, TableStyle style);
  Table(std::vector<TableColumn> columns, std::size_t rowCount, TableRowSource rowAt,
        TableStyle style);

  Size layout(const LayoutContext& context, double maxWidth) override;
  double intrinsicWidth(const LayoutContext& context) override;
  void paint(Canvas& canvas, Point origin) const override;
  // Only the rows of the slice: a long table is not drawn again, clipped, on every page.
  void paintSlice(Canvas& canvas, Point origin, double from, double to) const override;
  std::vector<double> breaks() const override;
  // Also after the header and inside a row, where every cell may be cut.
  std::vector<double> forcedBreaks() const override;
  // Also inside a row where only some cells are cut: the others continue on the next page.
  std::vector<double> lastResortBreaks() const override;
  CutOutcome cutAt(double cut, double top, bool topOfPage) override;
  double repeatedHeight() const override;
  void paintRepeated(Canvas& canvas, Point origin) const override;

  const std::vector<double>& columnWidths() const { return widths_; }

 private:
  void paintRows(Canvas& canvas, Point origin, std::size_t from, std::size_t to) const;
  // The part of row `r` between its offsets `from` and `to`, with `from` at `origin`.
  void paintRowPart(Canvas& canvas, Point origin, std::size_t r, double from, double to,
                    bool first) const;
  std::vector<double> cutsWhere(SideBySide::Cuts which) const;
  // The cells of `row` as blocks side by side in the row's coordinates.
  std::vector<SideBySide::Item> cellItems(const TableRow& row) const;
  // The cells of row `r` of a row source laid out to be measured.
  void measure(const TableRow& row) const;
  std::size_t rowCount() const;
  // Row `index`: the kept one, or one built into `scratch`.
  const TableRow& row(std::size_t index, TableRow& scratch) const;
  // Row `index` laid out for drawing. Of a row source, the last one built is kept: a row drawn
  // over several pages is built and shaped once.
  const TableRow& drawnRow(std::size_t index) const;

  std::vector<TableColumn> columns_;
  std::vector<TableRow> rows_;
  std::size_t rowCount_ = 0;
  TableRowSource rowAt_;
  LayoutContext context_;
  double laidOutWidth_ = -1;
  TableStyle style_;
  std::vector<double> widths_;
  std::vector<double> rowTops_;  // rows_.size() + 1 entries
  mutable std::optional<std::pair<std::size_t, TableRow>> drawn_;
  // Rows cut where not all their cells could be: where their cells' parts moved.
  struct CutRow {
    double natural = 0;
    SideBySide group;
  };
  std::map<std::size_t, CutRow> cutRows_;
};

BlockPtr table(std::vector<TableColumn> columns, std::vector<TableRow> rows, TableStyle style = {});
BlockPtr table(std::vector<TableColumn> columns, std::size_t rowCount, TableRowSource rowAt,
               TableStyle style = {});

}  // namespace ov::pdf
