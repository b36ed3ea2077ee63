#pragma once

#include <gtkmm/drawingarea.h>
#include <pangomm/layout.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/legacy_reports/panels/treatment_map_layout.h"

namespace ov {

// The treatment map: one dot per medication by its response score (across) and its side-effect
// risk score (up). A tap reports the medication under it, or none; the arrow keys move the
// selection from dot to dot and Escape clears it.
class TreatmentMap : public Gtk::DrawingArea {
 public:
  using OnTap = std::function<void(std::optional<std::string> name)>;

  TreatmentMap(std::vector<MapItem> items, std::optional<std::string> selected, OnTap onTap);

  // The layout at the current width.
  TreatmentMapLayout layout() const;
  // Taps the chart at a point of its own coordinates.
  void tapAt(MapPoint point);
  // Where the vertical axis title is drawn (turned a quarter), and where the axis' numbers start.
  struct AxisTitle {
    MapRect area;
    double numbersLeft = 0;
    std::vector<std::string> lines;  // as wrapped along the plot's height
  };
  AxisTitle axisTitle();
  // Where the corner captions (upper left, upper right, lower left, lower right) and the response
  // axis' title are drawn.
  struct Captions {
    std::vector<MapRect> corners;
    MapRect responseTitle;
  };
  Captions captions();

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  // The chart's geometry at a width, tall enough for its corner captions.
  TreatmentMapGeometry geometry(double width) const;
  // The title's layout, along the plot's height and on two lines where one is longer than that.
  Glib::RefPtr<Pango::Layout> axisTitleLayout(const MapRect& plot);

  std::vector<MapItem> items_;
  std::optional<std::string> selected_;
  OnTap onTap_;
};

}  // namespace ov
