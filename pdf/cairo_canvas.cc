#include "pdf/cairo_canvas.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "pdf/document.h"
#include "platform/text/number_format.h"

namespace ov::pdf {

namespace {

cairo_status_t writeBytes(void* closure, const unsigned char* data, unsigned int length) {
  const auto& writer = *static_cast<const CairoCanvas::Writer*>(closure);
  return writer(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS
                                                             : CAIRO_STATUS_WRITE_ERROR;
}

// ISO 8601 with the local offset, as cairo's metadata expects.
std::string isoDate(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string s = text;
  if (s.size() > 5)
    s.insert(s.size() - 2, ":");
  return s;
}

std::string escapeUri(const std::string& uri) {
  std::string out;
  for (char c : uri) {
    if (c == '\'' || c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

CairoCanvas::CairoCanvas()
    : CairoCanvas([this](const char* data, std::size_t length) {
        bytes_.append(data, length);
        return true;
      }) {}

CairoCanvas::CairoCanvas(Writer writer)
    : writer_([this, out = std::move(writer)](const char* data, std::size_t length) {
        repair_.observe(data, length);
        return out(data, length);
      }) {
  surface_ = cairo_pdf_surface_create_for_stream(writeBytes, &writer_, 612, 792);
  cr_ = cairo_create(surface_);
}

CairoCanvas::~CairoCanvas() {
  if (cr_ != nullptr)
    cairo_destroy(cr_);
  if (surface_ != nullptr)
    cairo_surface_destroy(surface_);
}

void CairoCanvas::beginDocument(const DocumentInfo& info) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, info.title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_AUTHOR, info.author.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, info.creator.c_str());
  if (info.created) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE,
                                   isoDate(*info.created).c_str());
  }
}

void CairoCanvas::beginPage(Size size) {
  if (!firstPage_)
    cairo_show_page(cr_);
  firstPage_ = false;
  cairo_pdf_surface_set_size(surface_, size.width, size.height);
  pageOpen_ = true;
}

void CairoCanvas::endPage() {
  pageOpen_ = false;
}

void CairoCanvas::save() {
  cairo_save(cr_);
}

void CairoCanvas::restore() {
  cairo_restore(cr_);
}

void CairoCanvas::translate(double dx, double dy) {
  cairo_translate(cr_, dx, dy);
}

void CairoCanvas::clipRect(const Rect& rect) {
  cairo_rectangle(cr_, rect.x, rect.y, rect.width, rect.height);
  cairo_clip(cr_);
}

void CairoCanvas::clipPath(const Path& path) {
  addPath(path);
  cairo_clip(cr_);
}

void CairoCanvas::addPath(const Path& path) {
  cairo_new_path(cr_);
  for (const auto& c : path.commands()) {
    switch (c.op) {
      case Path::Op::move:
        cairo_move_to(cr_, c.p[0].x, c.p[0].y);
        break;
      case Path::Op::line:
        cairo_line_to(cr_, c.p[0].x, c.p[0].y);
        break;
      case Path::Op::curve:
        cairo_curve_to(cr_, c.p[0].x, c.p[0].y, c.p[1].x, c.p[1].y, c.p[2].x, c.p[2].y);
        break;
      case Path::Op::close:
        cairo_close_path(cr_);
        break;
    }
  }
}

void CairoCanvas::fill(const Path& path, Color color) {
  addPath(path);
  cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
  cairo_fill(cr_);
}

void CairoCanvas::stroke(const Path& path, Color color, const Stroke& stroke) {
  addPath(path);
  cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
  cairo_set_line_width(cr_, stroke.width);
  cairo_set_line_cap(cr_, stroke.cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                          : stroke.cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr_,
                      stroke.cap == LineCap::round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr_);
}

void CairoCanvas::text(PangoLayout* layout, Point origin, const std::string&) {
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  cairo_clip_extents(cr_, &clipLeft, &clipTop, &clipRight, &clipBottom);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  const double scale = PANGO_SCALE;
  if (origin.y + logical.y / scale >= clipTop &&
      origin.y + (logical.y + logical.height) / scale <= clipBottom) {
    cairo_move_to(cr_, origin.x, origin.y);
    pango_cairo_show_layout(cr_, layout);
    cairo_new_path(cr_);
    return;
  }
  // Only the lines inside the clip: a paragraph cut over pages is not written whole on each.
  PangoLayoutIter* it = pango_layout_get_iter(layout);
  do {
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(it, &top, &bottom);
    // Clip extents are rounded out to whole points: a line must overlap by more than that.
    const double overlap =
        std::min(origin.y + bottom / scale, clipBottom) - std::max(origin.y + top / scale, clipTop);
    if (overlap <= 1)
      continue;
    PangoRectangle line;
    pango_layout_iter_get_line_extents(it, nullptr, &line);
    cairo_move_to(cr_, origin.x + line.x / scale,
                  origin.y + pango_layout_iter_get_baseline(it) / scale);
    pango_cairo_show_layout_line(cr_, pango_layout_iter_get_line_readonly(it));
  } while (pango_layout_iter_next_line(it));
  pango_layout_iter_free(it);
  cairo_new_path(cr_);
}

void CairoCanvas::image(cairo_surface_t* image, const Rect& dest) {
  const int w = cairo_image_surface_get_width(image);
  const int h = cairo_image_surface_get_height(image);
  if (w <= 0 || h <= 0)
    return;
  cairo_save(cr_);
  cairo_translate(cr_, dest.x, dest.y);
  cairo_scale(cr_, dest.width / w, dest.height / h);
  cairo_set_source_surface(cr_, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::link(const std::vector<Rect>& areas, const std::string& uri) {
  if (areas.empty())
    return;
  // Only the parts inside the clip: a link whose text is cut away, or on another page, is not
  // written here (an annotation is not clipped like the text under it).
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  cairo_clip_extents(cr_, &clipLeft, &clipTop, &clipRight, &clipBottom);
  // Link rectangles are in device space: the current translation must be applied. Several
  // rectangles make one annotation, so a long address over many lines carries its URI once.
  std::string rects;
  for (const Rect& area : areas) {
    const double left = std::max(area.x, clipLeft), right = std::min(area.right(), clipRight);
    const double top = std::max(area.y, clipTop), bottom = std::min(area.bottom(), clipBottom);
    // Clip extents are rounded out to whole points: a line must overlap by more than that.
    if (right - left <= 0 || bottom - top <= 1)
      continue;
    double x = left, y = top;
    cairo_user_to_device(cr_, &x, &y);
    for (const double v : {x, y, right - left, bottom - top})
      rects += (rects.empty() ? "" : " ") + ov::text::formatDecimal(v);
  }
  if (rects.empty())
    return;
  const std::string attributes = "rect=[" + rects + "] uri='" + escapeUri(uri) + "'";
  cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
  cairo_tag_end(cr_, CAIRO_TAG_LINK);
}

std::string CairoCanvas::finish() {
  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_finish(surface_);
  const cairo_status_t status = cairo_surface_status(surface_);
  cairo_surface_destroy(surface_);
  surface_ = nullptr;
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("PDF output failed: ") + cairo_status_to_string(status));
  if (const std::string update = repair_.update(); !update.empty()) {
    if (!writer_(update.data(), update.size()))
      throw std::runtime_error("PDF output failed: the file could not be written");
  }
  return std::move(bytes_);
}

}  // namespace ov::pdf
