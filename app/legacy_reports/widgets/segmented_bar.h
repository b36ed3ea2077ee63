#pragma once

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

// Paints a proportion bar into (0, 0, width, height): the track, then the parts clipped to it.
// The same painter serves the widget, pictures and PDFs.
void paintSegmentedBar(const Cairo::RefPtr<Cairo::Context>& cr,
                       const std::vector<BarSegment>& segments, double width, double height,
                       double progress);

// A proportion bar as wide as its space. It grows in from the left when it is first shown;
// later changes of its segments redraw it at full length.
class SegmentedBar : public Gtk::DrawingArea {
 public:
  SegmentedBar(std::vector<BarSegment> segments, double height, const std::string& semanticLabel);
  ~SegmentedBar() override;

  void setSegments(std::vector<BarSegment> segments);
  double progress() const { return progress_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_map() override;

 private:
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);

  std::vector<BarSegment> segments_;
  double height_;
  double progress_ = 0;
  bool grown_ = false;
  std::optional<std::int64_t> startUs_;
  guint tickId_ = 0;
};

}  // namespace ov
