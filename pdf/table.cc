#include "pdf/table.h"

#include <algorithm>

namespace ov::pdf {

Table::Table(std::vector<TableColumn> columns, std::vector<TableRow> rows, TableStyle style)
    : columns_(std::move(columns)), rows_(std::move(rows)), style_(std::move(style)) {}

double Table::intrinsicWidth(const LayoutContext& context) {
  double sum = 0;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    double widest = 0;
    for (auto& row : rows_) {
      if (c < row.cells.size() && row.cells[c].block)
        widest = std::max(widest, row.cells[c].block->intrinsicWidth(context));
    }
    sum += columns_[c].kind == TableColumn::Kind::fixed ? columns_[c].value
                                                        : widest + style_.cellPadding.horizontal();
  }
  return sum;
}

Size Table::layout(const LayoutContext& context, double maxWidth) {
  const std::size_t n = columns_.size();
  widths_.assign(n, 0);
  double used = 0, weights = 0;
  for (std::size_t c = 0; c < n; ++c) {
    const TableColumn& col = columns_[c];
    if (col.kind == TableColumn::Kind::fixed) {
      widths_[c] = col.value;
    } else if (col.kind == TableColumn::Kind::intrinsic) {
      double widest = 0;
      for (auto& row : rows_) {
        if (c < row.cells.size() && row.cells[c].block)
          widest = std::max(widest, row.cells[c].block->intrinsicWidth(context));
      }
      widths_[c] =
          std::min(widest + style_.cellPadding.horizontal(), std::max(0.0, maxWidth - used));
    } else {
      weights += col.value;
      continue;
    }
    used += widths_[c];
  }
  const double rest = std::max(0.0, maxWidth - used);
  for (std::size_t c = 0; c < n; ++c) {
    if (columns_[c].kind == TableColumn::Kind::ratio)
      widths_[c] = weights > 0 ? rest * columns_[c].value / weights : 0;
  }
  rowTops_.assign(1, 0);
  const Edges& p = style_.cellPadding;
  for (auto& row : rows_) {
    double h = 0;
    for (std::size_t c = 0; c < n && c < row.cells.size(); ++c) {
      if (row.cells[c].block)
        h = std::max(
            h,
            row.cells[c].block->layout(context, std::max(0.0, widths_[c] - p.horizontal())).height);
    }
    rowTops_.push_back(rowTops_.back() + h + p.vertical());
  }
  double width = 0;
  for (double w : widths_)
    width += w;
  size_ = {std::min(width, maxWidth), rowTops_.back()};
  return size_;
}

void Table::paintRows(Canvas& canvas, Point origin, std::size_t from, std::size_t to) const {
  const Edges& p = style_.cellPadding;
  const auto header = static_cast<std::size_t>(std::max(0, style_.headerRows));
  for (std::size_t r = from; r < to; ++r) {
    const TableRow& row = rows_[r];
    const double top = origin.y + rowTops_[r] - rowTops_[from];
    const double height = rowTops_[r + 1] - rowTops_[r];
    std::optional<Color> fill = row.fill;
    if (!fill && r < header)
      fill = style_.headerFill;
    else if (!fill)
      fill = (r - header) % 2 == 0 ? style_.evenFill : style_.oddFill;
    if (fill)
      canvas.fill(Path::rect({origin.x, top, size_.width, height}), *fill);
    double x = origin.x;
    for (std::size_t c = 0; c < widths_.size(); ++c) {
      if (c < row.cells.size()) {
        const TableCell& cell = row.cells[c];
        if (cell.fill)
          canvas.fill(Path::rect({x, top, widths_[c], height}), *cell.fill);
        if (cell.block)
          cell.block->paint(canvas, {x + p.left, top + p.top});
      }
      x += widths_[c];
    }
    if (style_.lines != TableLines::none) {
      const double w = style_.lineWidth;
      canvas.fill(Path::rect({origin.x, top + height - w / 2, size_.width, w}), style_.lineColor);
      if (style_.lines == TableLines::grid) {
        if (r == from)
          canvas.fill(Path::rect({origin.x, top - w / 2, size_.width, w}), style_.lineColor);
        double vx = origin.x;
        for (std::size_t c = 0; c <= widths_.size(); ++c) {
          canvas.fill(Path::rect({vx - w / 2, top, w, height}), style_.lineColor);
          if (c < widths_.size())
            vx += widths_[c];
        }
      }
    }
  }
}

void Table::paint(Canvas& canvas, Point origin) const {
  paintRows(canvas, origin, 0, rows_.size());
}

void Table::paintSlice(Canvas& canvas, Point origin, double from, double to) const {
  // Cuts fall on row boundaries.
  std::size_t first = 0;
  while (first < rows_.size() && rowTops_[first + 1] <= from + 0.01)
    ++first;
  std::size_t last = first;
  while (last < rows_.size() && rowTops_[last] < to - 0.01)
    ++last;
  paintRows(canvas, origin, first, last);
}

std::vector<double> Table::breaks() const {
  std::vector<double> cuts;
  const auto header = static_cast<std::size_t>(std::max(0, style_.headerRows));
  // Never after the header alone: at least one body row goes with it.
  for (std::size_t r = header + 1; r < rows_.size(); ++r)
    cuts.push_back(rowTops_[r]);
  return cuts;
}

double Table::repeatedHeight() const {
  const auto header =
      std::min(rows_.size(), static_cast<std::size_t>(std::max(0, style_.headerRows)));
  return rowTops_[header];
}

void Table::paintRepeated(Canvas& canvas, Point origin) const {
  const auto header =
      std::min(rows_.size(), static_cast<std::size_t>(std::max(0, style_.headerRows)));
  paintRows(canvas, origin, 0, header);
}

BlockPtr table(std::vector<TableColumn> columns, std::vector<TableRow> rows, TableStyle style) {
  return std::make_shared<Table>(std::move(columns), std::move(rows), std::move(style));
}

}  // namespace ov::pdf
