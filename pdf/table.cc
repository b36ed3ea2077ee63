/*
 * Lays out, cuts and paints a table whose rows are held in memory or built on demand by a source.
 * layout() comes first: it fixes the column widths and `rowTops_`, one offset per row and one for
 * the bottom, which the other steps read. cutAt() then keeps a group of moved cells for each row
 * cut inside, and pushes the rows below down by what that row grew. Whole rows, slices and the
 * repeated header are all painted through paintRowPart(), which uses those groups.
 */
#include "pdf/table.h"

#include <algorithm>
#include <cmath>

#include "pdf/side_by_side.h"

namespace ov::pdf {

namespace {

// The widest cell of each column with `wanted[c]`, 0 for the others.
std::vector<double> widestCells(std::size_t rowCount,
                                const std::function<const TableRow&(std::size_t)>& rowAt,
                                const std::vector<bool>& wanted, const LayoutContext& context) {
  std::vector<double> widest(wanted.size(), 0);
  for (std::size_t r = 0; r < rowCount; ++r) {
    const TableRow& row = rowAt(r);
    for (std::size_t c = 0; c < wanted.size() && c < row.cells.size(); ++c) {
      if (wanted[c] && row.cells[c].block)
        widest[c] = std::max(widest[c], row.cells[c].block->intrinsicWidth(context));
    }
  }
  return widest;
}

}  // namespace

// `rowCount_` reads the member, as the parameter has been moved from, so `rows_` must be declared
// before it.
Table::Table(std::vector<TableColumn> columns, std::vector<TableRow> rows, TableStyle style)
    : columns_(std::move(columns)),
      rows_(std::move(rows)),
      rowCount_(rows_.size()),
      style_(std::move(style)) {}

Table::Table(std::vector<TableColumn> columns, std::size_t rowCount, TableRowSource rowAt,
             TableStyle style)
    : columns_(std::move(columns)),
      rowCount_(rowCount),
      rowAt_(std::move(rowAt)),
      style_(std::move(style)) {}

std::size_t Table::rowCount() const {
  return rowCount_;
}

// With a source, the reference is to `scratch` and holds this row only until the next call that
// fills it.
const TableRow& Table::row(std::size_t index, TableRow& scratch) const {
  if (!rowAt_)
    return rows_[index];
  scratch = rowAt_(index);
  return scratch;
}

double Table::intrinsicWidth(const LayoutContext& context) {
  TableRow scratch;
  const std::vector<double> widest = widestCells(
      rowCount(), [&](std::size_t r) -> const TableRow& { return row(r, scratch); },
      std::vector<bool>(columns_.size(), true), context);
  double sum = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    // A fixed column counts with its value, padding included; the others with their widest cell
    // plus padding. Fixed 60 beside a cell of 40 with 12 of padding gives 112.
    sum += columns_[c].kind == TableColumn::Kind::fixed
               ? columns_[c].value
               : widest[c] + style_.cellPadding.horizontal();
  }
  return sum;
}

Size Table::layout(const LayoutContext& context, double maxWidth) {
  // Cuts made by an earlier pagination are forgotten: the rows are measured again.
  if (maxWidth == laidOutWidth_ && context.pango == context_.pango &&
      context.fonts == context_.fonts && cutRows_.empty())
    return size_;
  cutRows_.clear();
  context_ = context;
  laidOutWidth_ = maxWidth;
  drawn_.reset();
  const std::size_t n = columns_.size();
  TableRow scratch;
  auto rowAt = [&](std::size_t r) -> const TableRow& { return row(r, scratch); };
  // Rows from a source are dropped once measured: nothing of them is worth keeping.
  LayoutContext measuring = context;
  if (rowAt_)
    measuring.keepBudget = nullptr;
  std::vector<bool> intrinsic(n);
  for (std::size_t c = 0; c < n; ++c)
    intrinsic[c] = columns_[c].kind == TableColumn::Kind::intrinsic;
  // Skipped without intrinsic columns, since it goes through every row once more, building each
  // again when they come from a source.
  const std::vector<double> widest =
      std::find(intrinsic.begin(), intrinsic.end(), true) == intrinsic.end()
          ? std::vector<double>(n, 0)
          : widestCells(rowCount(), rowAt, intrinsic, measuring);
  widths_.assign(n, 0);
  double used = 0, weights = 0;
  for (std::size_t c = 0; c < n; ++c) {
    const TableColumn& col = columns_[c];
    if (col.kind == TableColumn::Kind::fixed) {
      widths_[c] = col.value;
    } else if (col.kind == TableColumn::Kind::intrinsic) {
      // Capped by what the columns before it left, not those after: at 300 wide, after a fixed
      // 100, a cell of 250 with 10 of padding gets 200.
      widths_[c] =
          std::min(widest[c] + style_.cellPadding.horizontal(), std::max(0.0, maxWidth - used));
    } else {
      weights += col.value;
      continue;
    }
    used += widths_[c];
  }
  // Ratio columns share what remains: 180 left with weights 1 and 2 gives 60 and 120.
  const double rest = std::max(0.0, maxWidth - used);
  for (std::size_t c = 0; c < n; ++c) {
    if (columns_[c].kind == TableColumn::Kind::ratio)
      widths_[c] = weights > 0 ? rest * columns_[c].value / weights : 0;
  }
  rowTops_.assign(1, 0);
  const Edges& p = style_.cellPadding;
  for (std::size_t r = 0; r < rowCount(); ++r) {
    const TableRow& cells = rowAt(r);
    double h = 0;
    for (std::size_t c = 0; c < n && c < cells.cells.size(); ++c) {
      if (cells.cells[c].block)
        h = std::max(h, cells.cells[c]
                            .block->layout(measuring, std::max(0.0, widths_[c] - p.horizontal()))
                            .height);
    }
    rowTops_.push_back(rowTops_.back() + h + p.vertical());
  }
  double width = 0;
  for (double w : widths_)
    width += w;
  size_ = {std::min(width, maxWidth), rowTops_.back()};
  return size_;
}

// With a source, one built row is kept, so painting it twice in a row does not build it again;
// asking for another index ends the reference.
const TableRow& Table::drawnRow(std::size_t index) const {
  if (!rowAt_)
    return rows_[index];
  if (drawn_ && drawn_->first == index)
    return drawn_->second;
  // A row built for drawing is laid out again at its column widths.
  drawn_.emplace(index, rowAt_(index));
  const TableRow& row = drawn_->second;
  LayoutContext drawing = context_;
  drawing.drawnNext = true;
  for (std::size_t c = 0; c < widths_.size() && c < row.cells.size(); ++c) {
    if (row.cells[c].block)
      row.cells[c].block->layout(drawing,
                                 std::max(0.0, widths_[c] - style_.cellPadding.horizontal()));
  }
  return row;
}

void Table::paintRows(Canvas& canvas, Point origin, std::size_t from, std::size_t to) const {
  for (std::size_t r = from; r < to; ++r) {
    // The last argument marks row `from` as first, so a grid gets its top line again wherever a
    // slice starts.
    paintRowPart(canvas, {origin.x, origin.y + rowTops_[r] - rowTops_[from]}, r, 0,
                 rowTops_[r + 1] - rowTops_[r], r == from);
  }
}

// The items point to the row's blocks, so those have to outlive them. Columns without a block are
// left out, but still move x on. The order has to be the same at each call, as a cut row's group
// finds its parts by index.
std::vector<SideBySide::Item> Table::cellItems(const TableRow& row) const {
  std::vector<SideBySide::Item> items;
  const Edges& p = style_.cellPadding;
  double x = 0;
  for (std::size_t c = 0; c < widths_.size(); ++c) {
    if (c < row.cells.size() && row.cells[c].block)
      items.push_back({row.cells[c].block.get(), {x + p.left, p.top}});
    x += widths_[c];
  }
  return items;
}

void Table::paintRowPart(Canvas& canvas, Point origin, std::size_t r, double from, double to,
                         bool first) const {
  static const SideBySide unmoved;
  const auto header = static_cast<std::size_t>(std::max(0, style_.headerRows));
  const TableRow& row = drawnRow(r);
  const double height = rowTops_[r + 1] - rowTops_[r];
  // Where the row's own top would be: above `origin` when the part painted starts further down the
  // row.
  const double top = origin.y - from;
  const double visible = std::min(to, height) - from;
  // The row's own fill wins, then the header's; stripes count from the first body row, so with one
  // header row, row 1 is even.
  std::optional<Color> fill = row.fill;
  if (!fill && r < header)
    fill = style_.headerFill;
  else if (!fill)
    fill = (r - header) % 2 == 0 ? style_.evenFill : style_.oddFill;
  if (fill)
    canvas.fill(Path::rect({origin.x, origin.y, size_.width, visible}), *fill);
  double x = origin.x;
  for (std::size_t c = 0; c < widths_.size(); ++c) {
    if (c < row.cells.size() && row.cells[c].fill)
      canvas.fill(Path::rect({x, origin.y, widths_[c], visible}), *row.cells[c].fill);
    x += widths_[c];
  }
  const auto cut = cutRows_.find(r);
  if (cut == cutRows_.end() && from <= 0 && to >= height) {
    const Edges& p = style_.cellPadding;
    double cellX = origin.x;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      if (c < row.cells.size() && row.cells[c].block)
        row.cells[c].block->paint(canvas, {cellX + p.left, origin.y + p.top});
      cellX += widths_[c];
    }
  } else {
    (cut == cutRows_.end() ? unmoved : cut->second.group)
        .paint(cellItems(row), canvas, origin, from, to);
  }
  if (style_.lines == TableLines::none)
    return;
  const double w = style_.lineWidth;
  // The line under a row belongs to the part that holds its bottom: of a row of 200 cut at 120,
  // the first part gets none and the second gets it 80 below `origin`.
  if (to >= height - 0.01)
    canvas.fill(Path::rect({origin.x, top + height - w / 2, size_.width, w}), style_.lineColor);
  if (style_.lines == TableLines::grid) {
    if (first)
      canvas.fill(Path::rect({origin.x, origin.y - w / 2, size_.width, w}), style_.lineColor);
    double vx = origin.x;
    for (std::size_t c = 0; c <= widths_.size(); ++c) {
      canvas.fill(Path::rect({vx - w / 2, origin.y, w, visible}), style_.lineColor);
      if (c < widths_.size())
        vx += widths_[c];
    }
  }
}

void Table::paint(Canvas& canvas, Point origin) const {
  paintRows(canvas, origin, 0, rowCount());
}

void Table::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  constexpr double kTolerance = 0.01;
  // The first row whose bottom is below `from`, and the rows from it that start above `to`.
  const auto first = static_cast<std::size_t>(
      std::upper_bound(rowTops_.begin() + 1, rowTops_.end(), from + kTolerance) -
      (rowTops_.begin() + 1));
  std::size_t last = first;
  while (last < rowCount() && rowTops_[last] < to - kTolerance)
    ++last;
  if (first >= rowCount())
    return;
  if (std::abs(rowTops_[first] - from) <= kTolerance &&
      std::abs(rowTops_[last] - to) <= kTolerance) {
    paintRows(canvas, origin, first, last);
    return;
  }
  // A cut inside a row (one taller than a page): of the rows at the ends, only their parts.
  double y = origin.y;
  // With row tops 0, 50 and 250, the slice 100 to 200 paints row 1 from its own 50 to 150.
  for (std::size_t r = first; r < last; ++r) {
    const double a = std::max(0.0, from - rowTops_[r]);
    const double b = std::min(rowTops_[r + 1], to) - rowTops_[r];
    paintRowPart(canvas, {origin.x, y}, r, a, b, r == first);
    y += b - a;
  }
}

// With one header row and four rows in all, the cuts are the tops of rows 2 and 3; the table's end
// is not one.
std::vector<double> Table::breaks() const {
  std::vector<double> cuts;
  const auto header = static_cast<std::size_t>(std::max(0, style_.headerRows));
  // Never after the header alone: at least one body row goes with it.
  for (std::size_t r = header + 1; r < rowCount(); ++r)
    cuts.push_back(rowTops_[r]);
  return cuts;
}

// Rows fresh from a source are laid out here before their cuts are asked for; held rows keep the
// result of layout().
void Table::measure(const TableRow& row) const {
  if (!rowAt_)
    return;
  LayoutContext measuring = context_;
  measuring.keepBudget = nullptr;
  const Edges& p = style_.cellPadding;
  for (std::size_t c = 0; c < widths_.size() && c < row.cells.size(); ++c) {
    if (row.cells[c].block)
      row.cells[c].block->layout(measuring, std::max(0.0, widths_[c] - p.horizontal()));
  }
}

std::vector<double> Table::forcedBreaks() const {
  return cutsWhere(SideBySide::Cuts::forced);
}

std::vector<double> Table::lastResortBreaks() const {
  return cutsWhere(SideBySide::Cuts::lastResort);
}

// Unlike breaks(), this offers the top of each row but the first, header or not, and cuts inside
// rows. It goes row by row, so the result is ascending.
std::vector<double> Table::cutsWhere(SideBySide::Cuts which) const {
  static const SideBySide unmoved;
  std::vector<double> cuts;
  TableRow scratch;
  for (std::size_t r = 0; r < rowCount(); ++r) {
    if (r > 0)
      cuts.push_back(rowTops_[r]);
    const TableRow& cells = row(r, scratch);
    measure(cells);
    const auto cut = cutRows_.find(r);
    const double height = rowTops_[r + 1] - rowTops_[r];
    // The group adds its growth itself, so a row already cut passes its height from before the
    // first cut.
    const double natural = cut == cutRows_.end() ? height : cut->second.natural;
    for (double c : (cut == cutRows_.end() ? unmoved : cut->second.group)
                        .cuts(cellItems(cells), natural, which))
      cuts.push_back(rowTops_[r] + c);
  }
  return cuts;
}

CutOutcome Table::cutAt(double cut, double top, bool topOfPage) {
  constexpr double kTolerance = 0.01;
  const auto after = std::upper_bound(rowTops_.begin(), rowTops_.end(), cut + kTolerance);
  // A cut at or past the table's bottom goes through no row.
  if (after == rowTops_.begin() || after == rowTops_.end())
    return {};
  const auto r = static_cast<std::size_t>(after - rowTops_.begin() - 1);
  if (cut <= rowTops_[r] + kTolerance)
    return {};
  TableRow scratch;
  const TableRow& cells = row(r, scratch);
  measure(cells);
  const double height = rowTops_[r + 1] - rowTops_[r];
  // The entry is made once per row, so `natural` stays the height before its first cut.
  auto [entry, added] = cutRows_.try_emplace(r);
  if (added) {
    entry->second.natural = height;
    entry->second.group.reset(cellItems(cells).size());
  }
  CutRow& cutRow = entry->second;
  const auto items = cellItems(cells);
  const CutOutcome outcome =
      cutRow.group.cutAt(items, cut - rowTops_[r], top - rowTops_[r], topOfPage);
  // What this cut alone added: from natural 200, a growth of 12 and then of 20 in all gives 12 the
  // first time and 220 - 212 = 8 the second.
  const double grown = cutRow.group.height(items, cutRow.natural) - height;
  if (grown != 0) {
    for (std::size_t later = r + 1; later < rowTops_.size(); ++later)
      rowTops_[later] += grown;
    size_.height += grown;
  }
  // A row kept for drawing dates from before this cut, so the next paint builds it again.
  if (rowAt_)
    drawn_.reset();
  return outcome;
}

double Table::repeatedHeight() const {
  // More header rows than there are rows counts as all of them, which keeps the index within
  // `rowTops_`; without header rows the height is 0.
  const auto header =
      std::min(rowCount(), static_cast<std::size_t>(std::max(0, style_.headerRows)));
  return rowTops_[header];
}

void Table::paintRepeated(Canvas& canvas, Point origin) const {
  const auto header =
      std::min(rowCount(), static_cast<std::size_t>(std::max(0, style_.headerRows)));
  paintRows(canvas, origin, 0, header);
}

BlockPtr table(std::vector<TableColumn> columns, std::vector<TableRow> rows, TableStyle style) {
  return std::make_shared<Table>(std::move(columns), std::move(rows), std::move(style));
}

// The source is called again for measuring, cutting and painting, so it must give the same content
// for an index each time: heights measured once are relied on later.
BlockPtr table(std::vector<TableColumn> columns, std::size_t rowCount, TableRowSource rowAt,
               TableStyle style) {
  return std::make_shared<Table>(std::move(columns), rowCount, std::move(rowAt), std::move(style));
}

}  // namespace ov::pdf
