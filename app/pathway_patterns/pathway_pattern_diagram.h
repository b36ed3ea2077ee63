#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/pathway_patterns/detox_pattern_logic.h"
#include "app/pathway_patterns/pattern_reference.h"

namespace ov {

// The painted area of the pattern diagram: as tall as its width asks, a tap or Enter on a gene
// reports it; the arrow keys move between genes.
class PatternDiagramCanvas : public Gtk::DrawingArea {
 public:
  using GeneTap = std::function<void(const std::string& gene)>;

  PatternDiagramCanvas(std::shared_ptr<const PatternReference> reference,
                       std::shared_ptr<const PatternResult> result, GeneTap onGeneTap);

  void setArea(std::string area);
  const std::string& area() const { return area_; }
  // As a tap at (x, y) in the canvas: true when it hit a gene.
  bool tapAt(double x, double y);
  const std::string& focusedGene() const { return focusedGene_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_release_event(GdkEventButton* event) override;
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void moveFocus(int step);

  std::shared_ptr<const PatternReference> reference_;
  std::shared_ptr<const PatternResult> result_;
  GeneTap onGeneTap_;
  std::string area_;
  std::string focusedGene_;
};

// One area of the detox and methylation pathways as gene boxes and arrows coloured by how loaded
// each link is, with chips to switch areas when several are shown, and its legend.
class PathwayPatternDiagram : public Gtk::Box {
 public:
  PathwayPatternDiagram(std::shared_ptr<const PatternReference> reference,
                        std::shared_ptr<const PatternResult> result,
                        PatternDiagramCanvas::GeneTap onGeneTap);

  PatternDiagramCanvas& canvas() { return canvas_; }
  const std::vector<std::string>& areas() const { return areas_; }
  void selectArea(const std::string& area);

 private:
  void buildChips();

  std::shared_ptr<const PatternResult> result_;
  std::vector<std::string> areas_;
  PatternDiagramCanvas canvas_;
  Gtk::Box chipRow_{Gtk::ORIENTATION_HORIZONTAL, 0};
};

}  // namespace ov
