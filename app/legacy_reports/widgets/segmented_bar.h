#pragma once

#include <cairomm/context.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/widgets/growing_area.h"
#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Paints a proportion bar into (0, 0, width, height): the track, then the parts clipped to it.
// The same painter serves the widget, pictures and PDFs.
void paintSegmentedBar(const Cairo::RefPtr<Cairo::Context>& cr,
                       const std::vector<BarSegment>& segments, double width, double height,
                       double progress);

// A proportion bar as wide as its space. It grows in from the left when it is first shown;
// later changes of its segments redraw it at full length.
class SegmentedBar : public GrowingArea {
 public:
  SegmentedBar(std::vector<BarSegment> segments, double height, const std::string& semanticLabel);

  void setSegments(std::vector<BarSegment> segments);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::vector<BarSegment> segments_;
  double height_;
};

}  // namespace ov
