#include "app/legacy_reports/widgets/segmented_bar.h"

#include <cmath>

#include "app/legacy_reports/widgets/segmented_bar_layout.h"
#include "ui/paint_colour.h"

namespace ov {

namespace {

void roundedBar(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) {
  const double r = std::min(height / 2, width / 2);
  cr->begin_new_sub_path();
  cr->arc(width - r, height / 2, r, -M_PI / 2, M_PI / 2);
  cr->arc(r, height / 2, r, M_PI / 2, 3 * M_PI / 2);
  cr->close_path();
}

void setColor(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  ui::setSourceColour(cr, ui::Rgba::fromArgb(argb));
}

}  // namespace

void paintSegmentedBar(const Cairo::RefPtr<Cairo::Context>& cr,
                       const std::vector<BarSegment>& segments, double width, double height,
                       double progress) {
  if (width <= 0 || height <= 0) {
    return;
  }
  cr->save();
  roundedBar(cr, width, height);
  setColor(cr, report_colors::border);
  cr->fill_preserve();
  cr->clip();
  for (const BarPart& part : segmentedBarParts(segments, width, progress)) {
    cr->rectangle(part.x, 0, part.width, height);
    setColor(cr, part.color);
    cr->fill();
  }
  cr->restore();
}

SegmentedBar::SegmentedBar(std::vector<BarSegment> segments, double height,
                           const std::string& semanticLabel)
    : segments_(std::move(segments)), height_(height) {
  set_size_request(-1, static_cast<int>(std::ceil(height)));
  set_hexpand(true);
  get_accessible()->set_name(semanticLabel);
}

void SegmentedBar::setSegments(std::vector<BarSegment> segments) {
  segments_ = std::move(segments);
  queue_draw();
}

bool SegmentedBar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const double top = (get_allocated_height() - height_) / 2;
  cr->translate(0, std::max(top, 0.0));
  paintSegmentedBar(cr, segments_, get_allocated_width(), height_, progress());
  return true;
}

}  // namespace ov
