/*
 * Shows a heatmap grid as a widget and turns clicks and keys into a chosen cell and a tip. The
 * geometry, the colours and the tip's text come from the heatmap functions; this class holds
 * focus_, the chosen cell, and the popover. Both input handlers end in showTip() or in a new
 * focus_ with a redraw, and on_draw() outlines that cell while the canvas has the keyboard focus.
 */
#include "app/trait_reports/heatmap_canvas.h"

#include <cmath>

#include "ui/escape_claim.h"
#include "ui/paint_colour.h"

namespace ov {

// Keeps a reference to data, which must outlive the canvas. The size is worked out once, here, so
// the numbers of genes and interventions must not change afterwards.
HeatmapCanvas::HeatmapCanvas(const HeatmapData& data)
    : data_(data), tip_(*Gtk::make_managed<Gtk::Popover>(*this)) {
  // The extra pixel leaves room for the grid lines drawn on the right and bottom edges.
  set_size_request(static_cast<int>(std::ceil(heatmap::gridWidth(data))) + 1,
                   static_cast<int>(std::ceil(heatmap::gridHeight(data))) + 1);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_START);
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
  get_accessible()->set_name("Heatmap of " + std::to_string(data.genes.size()) + " genes by " +
                             std::to_string(data.interventions.size()) + " interventions");
  tipText_.set_margin_start(8);
  tipText_.set_margin_end(8);
  tipText_.set_margin_top(6);
  tipText_.set_margin_bottom(6);
  tipText_.set_name("heatmap-tip");
  tip_.add(tipText_);
  tip_.set_position(Gtk::POS_TOP);
  // Not modal: the next tap on the grid moves the tip instead of only closing it.
  tip_.set_modal(false);
  tipText_.show();
  // The first Escape closes an open tip; the next one leaves the page.
  ui::claimEscape(*this, [this] {
    if (!tip_.get_visible())
      return false;
    tip_.popdown();
    return true;
  });
}

std::string HeatmapCanvas::shownTip() const {
  return tip_.get_visible() ? std::string(tipText_.get_text()) : std::string();
}

// The cell must lie inside the grid, as tooltipOf() indexes without a check. The tip points at the
// cell's square: gene 2, intervention 3 gives x 36, y 24.
void HeatmapCanvas::showTip(heatmap::CellIndex cell) {
  focus_ = cell;
  tipText_.set_text(heatmap::tooltipOf(data_, cell));
  Gdk::Rectangle at(static_cast<int>(cell.intervention * heatmap::kCell),
                    static_cast<int>(cell.gene * heatmap::kCell), static_cast<int>(heatmap::kCell),
                    static_cast<int>(heatmap::kCell));
  tip_.set_pointing_to(at);
  tip_.popup();
  queue_draw();
}

bool HeatmapCanvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ui::paintInThemeVariant(cr);
  cr->get_clip_extents(x1, y1, x2, y2);
  heatmap::paint(cr, data_, x1, y1, x2 - x1, y2 - y1);
  if (focus_ && has_focus()) {
    ui::setSourceColour(cr, ui::palette::kBlack);
    cr->set_line_width(1.5);
    // The inset is half the line width, so the stroke stays within the 12-pixel cell: it covers 0
    // to 1.5 on the near side and 10.5 to 12 on the far side.
    cr->rectangle(focus_->intervention * heatmap::kCell + 0.75,
                  focus_->gene * heatmap::kCell + 0.75, heatmap::kCell - 1.5, heatmap::kCell - 1.5);
    cr->stroke();
  }
  return true;
}

bool HeatmapCanvas::on_button_press_event(GdkEventButton* event) {
  // Taking the focus lets the arrow keys go on from the clicked cell and makes its outline
  // visible.
  grab_focus();
  if (auto cell = heatmap::cellAt(data_, event->x, event->y)) {
    showTip(*cell);
    return true;
  }
  return false;
}

bool HeatmapCanvas::on_key_press_event(GdkEventKey* event) {
  // Without cells there is nothing to index, so keys are passed on.
  if (data_.empty())
    return false;
  // Before any choice, moves start from gene 0, intervention 0, so a first Right picks
  // intervention 1. The checks below keep the unsigned indexes from wrapping below 0 or passing
  // the last cell.
  heatmap::CellIndex cell = focus_.value_or(heatmap::CellIndex{});
  switch (event->keyval) {
    case GDK_KEY_Left:
      if (cell.intervention > 0)
        --cell.intervention;
      break;
    case GDK_KEY_Right:
      if (cell.intervention + 1 < data_.interventions.size())
        ++cell.intervention;
      break;
    case GDK_KEY_Up:
      if (cell.gene > 0)
        --cell.gene;
      break;
    case GDK_KEY_Down:
      if (cell.gene + 1 < data_.genes.size())
        ++cell.gene;
      break;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_space:
      showTip(cell);
      return true;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
  focus_ = cell;
  // The open tip belongs to the previous cell, so it closes; the accessible description carries
  // the new cell's text instead.
  tip_.popdown();
  get_accessible()->set_description(heatmap::tooltipOf(data_, cell));
  queue_draw();
  return true;
}

}  // namespace ov
