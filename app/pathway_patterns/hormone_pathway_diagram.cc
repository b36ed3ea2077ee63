/*
 * Shows the hormone pathway one area at a time, as a drawing with chips to choose the area and a
 * list of the steps that the variants change. HormonePathwayDiagram owns the steps and the chosen
 * area, and its canvas only refers to those steps. A chip click or an outside call to setArea ends
 * in render, which brings chips, canvas and list in line with the area. The canvas works out its
 * frame from area and width both when GTK asks for a height and when it draws.
 */
#include "app/pathway_patterns/hormone_pathway_diagram.h"

#include <gtkmm/label.h>

#include <algorithm>
#include <cmath>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/paint_colour.h"
#include "ui/palette.h"
#include "ui/theme.h"
#include "ui/wrap_box.h"
#include "ui/wrapped_label.h"

namespace ov {
namespace {

// Takes Pango markup, so callers must escape the plain parts before they pass them in.
Gtk::Label& label(const std::string& markup, const std::string& css) {
  auto* l = Gtk::make_managed<ui::WrappedLabel>(Glib::ustring(), Pango::WRAP_WORD);
  l->set_markup(markup);
  l->set_hexpand(true);
  ui::setWidgetCss(*l, css);
  return *l;
}

// One legend entry: a 20-wide bar of the thickness and its grey label.
Gtk::Widget& legendEntry(std::uint32_t rgb, double thickness, double opacity,
                         const std::string& text) {
  auto* entry = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 5);
  auto* bar = Gtk::make_managed<Gtk::DrawingArea>();
  // Rounded up to whole pixels so that the stroke is not cut off at the bottom.
  bar->set_size_request(20, static_cast<int>(std::ceil(thickness)));
  bar->set_valign(Gtk::ALIGN_CENTER);
  bar->signal_draw().connect(
      [rgb, thickness, opacity](const Cairo::RefPtr<Cairo::Context>& cr) {
        ui::paintInThemeVariant(cr);
        ui::setSourceColour(cr, ui::Rgba::fromArgb(0xFF000000u | rgb), opacity);
        cr->set_line_width(thickness);
        cr->set_line_cap(Cairo::LINE_CAP_ROUND);
        // Round caps reach half the thickness past each end, so the line is drawn that much
        // shorter: at thickness 4 it runs from 2 to 18 and its caps fill the 20 exactly.
        cr->move_to(thickness / 2, thickness / 2);
        cr->line_to(20 - thickness / 2, thickness / 2);
        cr->stroke();
        return true;
      },
      false);
  entry->pack_start(*bar, false, false);
  auto* words = Gtk::make_managed<Gtk::Label>(text);
  ui::setWidgetCss(*words, "color: #546E7A; font-size: 12px;");
  entry->pack_start(*words, false, false);
  return *entry;
}

}  // namespace

// Keeps a reference to the caller's vector, not a copy, so the vector must outlive the canvas. In
// HormonePathwayDiagram this holds because steps_ is declared before canvas_.
HormoneDiagramCanvas::HormoneDiagramCanvas(const std::vector<HormoneStep>& steps)
    : steps_(steps), painter_(get_style_context()->get_font().get_family()) {
  set_name("hormone-pathway-drawing");
}

void HormoneDiagramCanvas::setArea(std::string area) {
  area_ = std::move(area);
  ui::setAccessibleName(*this, "Hormone pathway diagram: " + area_);
  // Another area can need another height, hence the resize; the redraw is asked for as well
  // because the size may stay the same while the content changes.
  queue_resize();
  queue_draw();
}

// The single source of the layout for both the height request and the drawing, so the space asked
// for matches what is painted at that width.
HormoneDiagramFrame HormoneDiagramCanvas::frame(double width) const {
  return hormoneDiagramFrame(area_, width, steps_);
}

Gtk::SizeRequestMode HormoneDiagramCanvas::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void HormoneDiagramCanvas::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                                int& natural) const {
  // Rounded up because GTK sizes are whole pixels: a frame 300.2 high asks for 301 and loses
  // nothing at its lower edge.
  minimum = natural = static_cast<int>(std::ceil(frame(width).height));
}

void HormoneDiagramCanvas::get_preferred_height_vfunc(int& minimum, int& natural) const {
  // A fixed answer for when no width is given, since the real height cannot be worked out without
  // one.
  minimum = natural = 240;
}

bool HormoneDiagramCanvas::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  ui::paintInThemeVariant(cr);
  // Worked out afresh for the allocated width, so nothing stored can go stale after a resize or a
  // change of area.
  const HormoneDiagramFrame drawn = frame(get_allocated_width());
  const auto steps = hormoneStepsIn(steps_, area_);
  const HormoneDiagramScene scene = painter_.layout(cr->cobj(), drawn, steps);
  painter_.paint(cr->cobj(), scene);
  return true;
}

// Picks the starting area before building the chips, and calls render only once chips, canvas and
// list are in place, because render touches all three.
HormonePathwayDiagram::HormonePathwayDiagram(std::vector<HormoneStep> steps)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), steps_(std::move(steps)) {
  set_name("hormone-pathway-diagram");
  area_ = hormoneDefaultArea(steps_);
  auto* chips = Gtk::make_managed<ui::WrapBox>(6, 6);
  for (std::string_view area : kHormoneAreas) {
    auto* chip = Gtk::make_managed<Gtk::ToggleButton>();
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    if (hormoneAreaStandsOut(steps_, area)) {
      auto* dot = Gtk::make_managed<Gtk::Label>("●");
      ui::setWidgetCss(*dot, "color: " + ui::palette::kStatusAmber.css() + "; font-size: 10px;");
      content->pack_start(*dot, false, false);
    }
    content->pack_start(*Gtk::make_managed<Gtk::Label>(std::string(area)), false, false);
    chip->add(*content);
    chip->set_name("hormone-area-chip");
    ui::addClasses(*chip, {"ov-chip"});
    // The dot is only a visual mark, so the accessible name says "stands out" in words.
    ui::setAccessibleName(
        *chip, std::string(area) + (hormoneAreaStandsOut(steps_, area) ? ", stands out" : ""));
    // Clicking the active chip switches it off, but render then switches it on again, so one area
    // stays chosen. The area is captured as its own string so that the handler does not depend on
    // the loop variable.
    chip->signal_toggled().connect([this, area = std::string(area)] {
      if (!updating_)
        setArea(area);
    });
    // Chips are kept in the order of kHormoneAreas, which render relies on when it matches them by
    // index.
    chips_.push_back(chip);
    chips->add(*chip);
  }
  pack_start(*chips, false, false);
  canvas_.set_margin_top(10);
  pack_start(canvas_, false, false);
  auto* legend = Gtk::make_managed<ui::WrapBox>(14, 4);
  legend->set_margin_top(8);
  legend->add(legendEntry(0x2E6DB4, 4, 1.0, "Faster than typical"));
  legend->add(legendEntry(0xD2553F, 4, 1.0, "Slower than typical"));
  legend->add(legendEntry(0xB0BEC5, 2, 1.0, "Typical"));
  legend->add(legendEntry(0xD9A21B, 9, 0.35, "Area that stands out"));
  pack_start(*legend, false, false);
  stepList_.set_margin_top(10);
  pack_start(stepList_, false, false);
  render();
  show_all();
}

void HormonePathwayDiagram::setArea(const std::string& area) {
  // An area outside kHormoneAreas is not refused; it leaves every chip switched off.
  area_ = area;
  render();
}

void HormonePathwayDiagram::render() {
  // set_active emits the toggled signal when a chip changes. The flag makes the chip handlers
  // ignore those signals, which would otherwise call setArea and render again from inside this
  // loop.
  updating_ = true;
  for (std::size_t i = 0; i < chips_.size(); ++i)
    chips_[i]->set_active(kHormoneAreas[i] == area_);
  updating_ = false;
  canvas_.setArea(area_);
  // get_children returns a list of its own, so children can be removed while it is being walked.
  for (Gtk::Widget* child : stepList_.get_children())
    ui::discardChild(stepList_, *child);
  std::vector<const HormoneStep*> changed;
  for (const HormoneStep* step : hormoneStepsIn(steps_, area_)) {
    if (step->changed())
      changed.push_back(step);
  }
  // Largest change first, whatever its direction: -0.5, 0.2 and 0.3 become -0.5, 0.3 and 0.2.
  // Equal sizes keep the order of the step list.
  std::stable_sort(changed.begin(), changed.end(), [](const HormoneStep* a, const HormoneStep* b) {
    return std::abs(a->logActivity()) > std::abs(b->logActivity());
  });
  if (changed.empty()) {
    stepList_.pack_start(label("Your variants do not change any step in this part of the pathway.",
                               "color: #546E7A; font-size: 12px;"),
                         false, false);
  } else {
    stepList_.pack_start(label("STEPS YOUR VARIANTS CHANGE HERE",
                               "color: #546E7A; font-size: 11px; font-weight: 600; "
                               "letter-spacing: 0.6px;"),
                         false, false);
    for (const HormoneStep* step : changed) {
      const double L = step->logActivity();
      // Names, speed words and drivers are escaped piece by piece, while the span tags stay
      // outside so that Pango still reads them as markup.
      std::string markup =
          Glib::Markup::escape_text(hormoneNodeLabel(step->from) + " → " +
                                    hormoneNodeLabel(step->to) + ": ") +
          "<span weight=\"600\" foreground=\"" +
          ui::shownColour(L > 0 ? ui::palette::kStatusBlue : ui::palette::kStatusRed).css() +
          "\">" + Glib::Markup::escape_text(hormoneSpeedWords(L)) + "</span>";
      if (!step->drivers.empty())
        markup += "<span foreground=\"" + ui::shownColour(ui::palette::kTextGrey).css() +
                  "\" size=\"9pt\">" +
                  Glib::Markup::escape_text("  (" + hormoneDriversText(step->drivers) + ")") +
                  "</span>";
      stepList_.pack_start(label(markup, "font-size: 13px;"), false, false);
    }
  }
  // New labels start hidden, and the constructor's show_all does not cover later calls, so each
  // render shows its own list.
  stepList_.show_all();
}

}  // namespace ov
