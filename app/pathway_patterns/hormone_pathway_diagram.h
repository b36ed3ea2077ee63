#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/togglebutton.h>

#include <string>
#include <vector>

#include "app/hormone/hormone_step.h"
#include "app/pathway_patterns/hormone_diagram_painter.h"

namespace ov {

// The drawing of one area of the hormone pathway; as tall as its width asks.
class HormoneDiagramCanvas : public Gtk::DrawingArea {
 public:
  explicit HormoneDiagramCanvas(const std::vector<HormoneStep>& steps);

  void setArea(std::string area);
  HormoneDiagramFrame frame(double width) const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  const std::vector<HormoneStep>& steps_;
  std::string area_;
  HormoneDiagramPainter painter_;
};

// The hormone pathway as boxes and arrows, one area at a time: the area chips, the drawing, its
// legend and the steps the variants change in the area.
class HormonePathwayDiagram : public Gtk::Box {
 public:
  explicit HormonePathwayDiagram(std::vector<HormoneStep> steps);

  const std::string& area() const { return area_; }
  void setArea(const std::string& area);
  HormoneDiagramCanvas& canvas() { return canvas_; }

 private:
  void render();

  std::vector<HormoneStep> steps_;
  std::string area_;
  std::vector<Gtk::ToggleButton*> chips_;
  HormoneDiagramCanvas canvas_{steps_};
  Gtk::Box stepList_{Gtk::ORIENTATION_VERTICAL, 3};
  bool updating_ = false;
};

}  // namespace ov
