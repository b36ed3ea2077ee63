/*
 * Shows one area of the pathway pattern as a painted canvas, with chips to switch areas and a
 * legend below. The canvas holds the current area and the gene focused by keyboard, and hands the
 * drawing to the painter and the hit test to the geometry functions, both with its allocated size.
 * A tap, or Enter or Space on a focused gene, ends in the same callback. The surrounding box reads
 * the current area from the canvas, so a change goes to the canvas first and the chips are then
 * rebuilt to match.
 */
#include "app/pathway_patterns/pathway_pattern_diagram.h"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>
#include <gtkmm/label.h>
#include <gtkmm/togglebutton.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cmath>

#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/pathway_patterns/detox_pattern_layout.h"
#include "app/pathway_patterns/pattern_diagram_geometry.h"
#include "app/pathway_patterns/pattern_diagram_painter.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/paint_colour.h"
#include "ui/wrap_box.h"

namespace ov {
namespace {

namespace pd = pattern_diagram;

const ReportTextStyle kKeyText{.size = 12, .color = report_colors::slate};

// A legend swatch: a node box (filled or white) or a line.
class Swatch : public Gtk::DrawingArea {
 public:
  enum class Kind { changedNode, typicalNode, line };
  Swatch(Kind kind, std::uint32_t rgb = 0, double thickness = 0)
      : kind_(kind), rgb_(rgb), thickness_(thickness) {
    // These sizes match the fixed numbers in on_draw: a line fills 18 across, a node outline is
    // drawn inside 16 by 11.
    set_size_request(kind == Kind::line ? 18 : 16, 11);
    set_valign(Gtk::ALIGN_CENTER);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    ui::paintInThemeVariant(cr);
    // The colours are 0xRRGGBB. Setting the top byte makes them opaque, and the opacity is passed
    // on its own.
    const auto colour = [&](std::uint32_t rgb, double a) {
      ui::setSourceColour(cr, ui::Rgba::fromArgb(0xFF000000 | rgb), a);
    };
    if (kind_ == Kind::line) {
      colour(rgb_, 1);
      // Centres the line in the 11 pixels of height: a thickness of 4 starts at 3.5 and ends at
      // 7.5.
      cr->rectangle(0, (11 - thickness_) / 2, 18, thickness_);
      cr->fill();
      return true;
    }
    const double r = 3;
    cr->begin_new_sub_path();
    // The half-pixel inset puts the one-pixel border on whole pixels: the right edge lies at 15.5,
    // so its stroke covers 15 to 16.
    cr->arc(16 - r - 0.5, r + 0.5, r, -M_PI / 2, 0);
    cr->arc(16 - r - 0.5, 11 - r - 0.5, r, 0, M_PI / 2);
    cr->arc(r + 0.5, 11 - r - 0.5, r, M_PI / 2, M_PI);
    cr->arc(r + 0.5, r + 0.5, r, M_PI, 3 * M_PI / 2);
    cr->close_path();
    if (kind_ == Kind::changedNode)
      colour(pd::kRed, 0.22);
    else
      ui::setSourceColour(cr, ui::palette::kWhite);
    // Keeps the path, which the stroke below still needs; a plain fill would clear it.
    cr->fill_preserve();
    colour(kind_ == Kind::changedNode ? pd::kRed : pd::kBlueGrey, 1);
    cr->set_line_width(1);
    cr->stroke();
    return true;
  }

 private:
  Kind kind_;
  std::uint32_t rgb_;
  double thickness_;
};

// Takes over a swatch made with a bare new: as a managed widget it belongs to the row. The row is
// managed too, so the caller has to add it to a container.
Gtk::Widget& key(Swatch* swatch, const std::string& text) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5));
  row->pack_start(*Gtk::manage(swatch), Gtk::PACK_SHRINK);
  row->pack_start(reportLabel(text, kKeyText), Gtk::PACK_SHRINK);
  return *row;
}

}  // namespace

PatternDiagramCanvas::PatternDiagramCanvas(std::shared_ptr<const PatternReference> reference,
                                           std::shared_ptr<const PatternResult> result,
                                           GeneTap onGeneTap)
    : reference_(std::move(reference)),
      result_(std::move(result)),
      onGeneTap_(std::move(onGeneTap)) {
  // Without this the canvas could not take the keyboard focus, and the arrow keys would not reach
  // it.
  set_can_focus(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::KEY_PRESS_MASK);
  set_name("pattern-diagram-canvas");
  set_hexpand(true);
}

void PatternDiagramCanvas::setArea(std::string area) {
  area_ = std::move(area);
  // The focused gene may not exist in the new area, so the keyboard starts afresh there.
  focusedGene_.clear();
  get_accessible()->set_name(diagramSpokenLabel(area_));
  get_accessible()->set_description("Tap a gene for your variants.");
  // The height depends on the area as well as on the width, so a redraw alone would leave the old
  // size.
  queue_resize();
  queue_draw();
}

Gtk::SizeRequestMode PatternDiagramCanvas::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void PatternDiagramCanvas::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 200;
  natural = 600;
}

void PatternDiagramCanvas::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                                int& natural) const {
  // Minimum and natural height are equal, so the diagram asks for exactly one height. At a width
  // of 600 that is 396, or 240 for kMetalsArea.
  minimum = natural = static_cast<int>(std::round(pd::height(width, area_)));
}

void PatternDiagramCanvas::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // Asked for when no width is known, so it assumes the natural width of 600 given above.
  minimum = natural = static_cast<int>(std::round(pd::height(600, area_)));
}

bool PatternDiagramCanvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  const std::string family = get_style_context()->get_font().get_family();
  // The focus ring shows only while the canvas has the keyboard focus. The focused gene itself is
  // remembered, so the ring comes back with the focus.
  paintPatternDiagram(cr, *reference_, *result_, area_, get_allocated_width(),
                      get_allocated_height(), family.empty() ? "Sans" : family,
                      has_focus() ? focusedGene_ : std::string());
  return true;
}

// Tests against the same allocated size that on_draw paints with, so boxes and taps agree. A hit
// counts as handled even when no callback is set.
bool PatternDiagramCanvas::tapAt(double x, double y) {
  const auto gene = pd::hit(area_, get_allocated_width(), get_allocated_height(), {x, y});
  if (!gene)
    return false;
  if (onGeneTap_)
    onGeneTap_(*gene);
  return true;
}

bool PatternDiagramCanvas::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1)
    return false;
  // Done before the hit test, so that a click beside the genes also lets the arrow keys work.
  grab_focus();
  return tapAt(event->x, event->y);
}

void PatternDiagramCanvas::moveFocus(int step) {
  const auto& layout = kDiagramLayout(area_);
  if (layout.empty())
    return;
  auto it = std::find_if(layout.begin(), layout.end(),
                         [&](const LayoutNode& n) { return n.gene == focusedGene_; });
  const auto n = static_cast<long>(layout.size());
  // With no gene focused, a step forward starts from -1 and lands on the first node, and a step
  // back starts from 0 and wraps to the last.
  long index = it == layout.end() ? (step > 0 ? -1 : 0) : it - layout.begin();
  // In C++ the remainder keeps the sign of the left side, hence the second round: with 5 nodes,
  // going back from 0 gives -1, then 4.
  index = ((index + step) % n + n) % n;
  focusedGene_ = std::string(layout[static_cast<std::size_t>(index)].gene);
  const double load = result_->load(focusedGene_);
  // The genes are painted and not widgets of their own, so the canvas's description has to carry
  // the focused gene and its state to assistive technology.
  get_accessible()->set_description(focusedGene_ +
                                    (load > 0 ? ", changed by your variants" : ", typical") +
                                    ". Press Enter for your variants.");
  queue_draw();
}

bool PatternDiagramCanvas::on_key_press_event(GdkEventKey* event) {
  switch (event->keyval) {
    case GDK_KEY_Right:
    case GDK_KEY_Down:
      moveFocus(1);
      return true;
    case GDK_KEY_Left:
    case GDK_KEY_Up:
      moveFocus(-1);
      return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_space:
      // With no gene to open, the key is left unhandled, so that other handlers can have it.
      if (focusedGene_.empty())
        return false;
      if (onGeneTap_)
        onGeneTap_(focusedGene_);
      return true;
    default:
      return Gtk::DrawingArea::on_key_press_event(event);
  }
}

PathwayPatternDiagram::PathwayPatternDiagram(std::shared_ptr<const PatternReference> reference,
                                             std::shared_ptr<const PatternResult> result,
                                             PatternDiagramCanvas::GeneTap onGeneTap)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      result_(result),
      areas_(shownAreaList(*reference)),
      canvas_(reference, result, std::move(onGeneTap)) {
  set_name("pathway-pattern-diagram");
  // Has to come before buildChips, which marks the chip whose area equals the canvas's.
  canvas_.setArea(defaultDiagramArea(*reference, *result));
  // With fewer than two areas there is nothing to choose, so the chip row is not packed.
  if (areas_.size() >= 2) {
    chipRow_.set_name("pattern-area-chips");
    pack_start(chipRow_, Gtk::PACK_SHRINK);
    buildChips();
    canvas_.set_margin_top(8);
  }
  pack_start(canvas_, Gtk::PACK_SHRINK);

  auto* legend = Gtk::manage(new ui::WrapBox(14, 4));
  legend->set_margin_top(6);
  legend->add(key(new Swatch(Swatch::Kind::changedNode), "Changed by your variants"));
  legend->add(key(new Swatch(Swatch::Kind::typicalNode), "Typical"));
  legend->add(key(new Swatch(Swatch::Kind::line, pd::kRed, 4), "Your flagged pattern"));
  legend->add(key(new Swatch(Swatch::Kind::line, pd::kAmber, 3), "More loaded than most"));
  legend->add(key(new Swatch(Swatch::Kind::line, pd::kLightGrey, 2), "Not loaded"));
  pack_start(*legend, Gtk::PACK_SHRINK);
  auto& hint = reportLabel("Tap a gene for your variants.", kKeyText);
  hint.set_margin_top(4);
  pack_start(hint, Gtk::PACK_SHRINK);
}

void PathwayPatternDiagram::selectArea(const std::string& area) {
  if (area == canvas_.area())
    return;
  canvas_.setArea(area);
  buildChips();
}

void PathwayPatternDiagram::buildChips() {
  // get_children returns a vector of its own, so removing children does not disturb the loop.
  for (Gtk::Widget* child : chipRow_.get_children())
    ui::discardChild(chipRow_, *child);
  auto* wrap = Gtk::manage(new ui::WrapBox(6, 6));
  for (const auto& area : areas_) {
    const bool selected = area == canvas_.area();
    const bool scored = result_->areaScore(area) != nullptr;
    auto* chip = Gtk::manage(new Gtk::ToggleButton());
    auto* content = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
    if (scored) {
      auto* dot = Gtk::manage(new Gtk::Label());
      dot->set_markup("<span foreground=\"#D2553F\" size=\"small\">\u25CF</span>");
      content->pack_start(*dot, Gtk::PACK_SHRINK);
    }
    content->pack_start(*Gtk::manage(new Gtk::Label(shortAreaLabel(area))), Gtk::PACK_SHRINK);
    chip->add(*content);
    // Set before the click handler is connected, because a change of state emits clicked in GTK 3
    // and would run the handler during the build.
    chip->set_active(selected);
    chip->set_name("pattern-area-chip");
    chip->get_accessible()->set_name(shortAreaLabel(area) + (scored ? ", flagged" : ""));
    ui::setWidgetCss(*chip, std::string("background-image: none; border-radius: 16px; "
                                        "padding: 2px 10px; min-height: 0; font-size: 13px; ") +
                                (selected ? "background-color: #D9ECEC; border: 1px solid #008080; "
                                            "color: #00606A; font-weight: 600;"
                                          : "background-color: transparent; "
                                            "border: 1px solid #CFD8DC;"));
    chip->signal_clicked().connect([this, chip, area] {
      // The chips show the diagram's area: the selected one stays on, another is built anew.
      if (area == canvas_.area()) {
        // A click on the selected chip has just switched it off. Switching it on again emits
        // clicked once more, and that second run finds it active and stops.
        if (!chip->get_active())
          chip->set_active(true);
        return;
      }
      // selectArea discards all chips, including the one whose signal is being handled, so it
      // waits until the main loop is idle. track_obj drops the call if the diagram is destroyed
      // before then.
      Glib::signal_idle().connect_once(sigc::track_obj([this, area] { selectArea(area); }, *this));
    });
    wrap->add(*chip);
  }
  chipRow_.pack_start(*wrap, Gtk::PACK_EXPAND_WIDGET);
  chipRow_.show_all();
}

}  // namespace ov
