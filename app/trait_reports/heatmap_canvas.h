#pragma once

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include <optional>

#include "app/trait_reports/heatmap_painter.h"

namespace ov {

// A heatmap grid on one canvas that paints only what is visible. A click, or Enter on the cell
// chosen with the arrow keys, tells the cell's gene, intervention and value in a popover.
class HeatmapCanvas : public Gtk::DrawingArea {
 public:
  explicit HeatmapCanvas(const HeatmapData& data);

  std::optional<heatmap::CellIndex> focusedCell() const { return focus_; }
  // The popover's text while it is shown; empty otherwise.
  std::string shownTip() const;
  void showTip(heatmap::CellIndex cell);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  const HeatmapData& data_;
  std::optional<heatmap::CellIndex> focus_;
  // Owned by this canvas, as GTK gives a popover to the widget it points from.
  Gtk::Popover& tip_;
  Gtk::Label tipText_;
};

}  // namespace ov
