/*
 * Turns drawing calls into a list of ops in page coordinates, and draws nothing. A stack of states
 * holds the current offset and clip: each shape is moved by the offset on top, then handed to
 * record(), which stamps the page number and drops what the clip hides. beginPage() has to come
 * before any drawing, as it numbers the page and starts a fresh state.
 */
#include "pdf/recording_canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>

#include "pdf/document.h"

namespace ov::pdf {

namespace {

// Rectangles that do not meet give an empty one, not a negative size: 0 to 10 against 20 to 30
// gives x 20, width 0.
Rect intersect(const Rect& a, const Rect& b) {
  const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const double x1 = std::min(a.right(), b.right()), y1 = std::min(a.bottom(), b.bottom());
  return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

}  // namespace

void RecordingCanvas::beginDocument(const DocumentInfo& info) {
  title_ = info.title;
}

void RecordingCanvas::beginPage(Size size) {
  ++page_;
  pageSizes_.push_back(size);
  // Saves left open on the previous page end here, with their offset and clip.
  stack_.assign(1, State{});
}

void RecordingCanvas::save() {
  stack_.push_back(stack_.back());
}

void RecordingCanvas::restore() {
  // The bottom state stays even on an unmatched restore, so stack_.back() remains valid.
  if (stack_.size() > 1)
    stack_.pop_back();
}

void RecordingCanvas::translate(double dx, double dy) {
  stack_.back().offset.x += dx;
  stack_.back().offset.y += dy;
}

Rect RecordingCanvas::place(const Rect& r) const {
  return {r.x + stack_.back().offset.x, r.y + stack_.back().offset.y, r.width, r.height};
}

// The clip is kept in page coordinates, so a later translate() does not move it.
void RecordingCanvas::clipRect(const Rect& rect) {
  stack_.back().clip = intersect(stack_.back().clip, place(rect));
}

// Narrowed to the bounding box: a drawing in the corner outside a rounded path still counts as
// visible.
void RecordingCanvas::clipPath(const Path& path) {
  clipRect(path.bounds());
}

void RecordingCanvas::record(Op op) {
  op.page = page_;
  // Fully clipped-away drawing is not on the page.
  const Rect visible = intersect(op.bounds, stack_.back().clip);
  // Bounds without height, as a level line has, are judged by their width alone.
  if ((visible.width <= 0 && op.bounds.width > 0) || (visible.height <= 0 && op.bounds.height > 0))
    return;
  ops_.push_back(std::move(op));
}

void RecordingCanvas::fill(const Path& path, Color color) {
  record({Kind::fill, 0, place(path.bounds()), color, {}, 0});
}

void RecordingCanvas::stroke(const Path& path, Color color, const Stroke& stroke) {
  record({Kind::stroke, 0, place(path.bounds()), color, {}, stroke.width});
}

void RecordingCanvas::text(PangoLayout* layout, Point origin, const std::string& text) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const Rect r{origin.x, origin.y,
               static_cast<double>(pango_layout_get_width(layout)) / PANGO_SCALE,
               static_cast<double>(logical.height) / PANGO_SCALE};
  Op op{Kind::text, 0, place(r), {}, text, 0, {}};
  const Rect clip = stack_.back().clip;
  const char* all = pango_layout_get_text(layout);
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(it, &top, &bottom);
    const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
    const Rect bounds = place({origin.x, origin.y + static_cast<double>(top) / PANGO_SCALE, r.width,
                               static_cast<double>(bottom - top) / PANGO_SCALE});
    // As the PDF canvas: a line shows when more than a point of it is inside the clip.
    const double overlap = std::min(bounds.bottom(), clip.bottom()) - std::max(bounds.y, clip.y);
    // `continue` in a do-while still runs the condition, so the iterator moves on to the next
    // line.
    if (overlap <= 1)
      continue;
    const bool whole = bounds.y >= clip.y - 0.01 && bounds.bottom() <= clip.bottom() + 0.01;
    op.lines.push_back(
        {std::string(all + line->start_index, static_cast<std::size_t>(line->length)), bounds,
         whole});
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  record(std::move(op));
}

void RecordingCanvas::image(cairo_surface_t*, const Rect& dest) {
  record({Kind::image, 0, place(dest), {}, {}, 0});
}

void RecordingCanvas::link(const std::vector<Rect>& areas, const std::string& uri) {
  for (const Rect& area : areas)
    record({Kind::link, 0, place(area), {}, uri, 0});
}

std::vector<RecordingCanvas::Op> RecordingCanvas::textsOnPage(int page) const {
  std::vector<Op> out;
  for (const auto& op : ops_) {
    if (op.kind == Kind::text && op.page == page)
      out.push_back(op);
  }
  // Stable, so texts with the same top keep the order they were drawn in.
  std::stable_sort(out.begin(), out.end(),
                   [](const Op& a, const Op& b) { return a.bounds.y < b.bounds.y; });
  return out;
}

}  // namespace ov::pdf
