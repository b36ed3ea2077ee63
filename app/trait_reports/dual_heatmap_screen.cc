/*
 * Turns one list of gene rows into two heatmaps, each on its own tab, below an app bar and above
 * an axis caption and a disclaimer. The constructor prepares both data sets first, and then
 * buildHeatmap makes one page from each. A page is a heading with either a scrolling canvas and a
 * colour legend, or a short notice when its data is empty. The canvases are kept by tab index, so
 * a caller can reach the one that belongs to a tab.
 */
#include "app/trait_reports/dual_heatmap_screen.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/trait_reports/heatmap_canvas.h"
#include "app/trait_reports/report_disclaimer.h"
#include "platform/log/log.h"
#include "ui/css.h"
#include "ui/paint_colour.h"

namespace ov {
namespace {

Gtk::Label* small(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  ui::setWidgetCss(*label, "font-size: 12px;");
  return label;
}

}  // namespace

// Both data sets come from the same rows; only the label passed to prepare differs. They are ready
// before the body runs, because the log line and the tab pages read them.
DualHeatmapScreen::DualHeatmapScreen(const std::vector<json::Json>& rows,
                                     const ColumnDisplayNames& displayNames,
                                     const std::string& nonPharmaLabel,
                                     const std::string& pharmaLabel)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      nonPharma_(HeatmapData::prepare(rows, displayNames, nonPharmaLabel)),
      pharma_(HeatmapData::prepare(rows, displayNames, pharmaLabel)),
      appBar_("Gene–Intervention Heatmaps") {
  set_name("dual-heatmaps");
  ui::addClasses(*this, {"ov-page"});
  log::debugPrint("Prepared dual heatmap data: " + std::to_string(nonPharma_.genes.size()) +
                  " genes (non‑pharma), " + std::to_string(nonPharma_.interventions.size()) +
                  " interventions (non‑pharma); " + std::to_string(pharma_.genes.size()) +
                  " genes (pharma), " + std::to_string(pharma_.interventions.size()) +
                  " interventions (pharma)");
  pack_start(appBar_, false, false);
  tabs_.set_name("heatmap-tabs");
  // The last argument is both the page's position in the notebook and its index in canvases_, so
  // the two append_page calls must stay in this order.
  tabs_.append_page(*buildHeatmap(nonPharma_, "Non‑Pharmaceutical Interventions", 0), "Non‑Pharma");
  tabs_.append_page(*buildHeatmap(pharma_, "Pharmaceutical Interventions", 1), "Pharma");
  pack_start(tabs_, true, true);
  auto* caption = small("Y‑axis: Genes | X‑axis: Supplements");
  caption->set_margin_top(8);
  pack_start(*caption, false, false);
  Gtk::Label* disclaimer = makeReportDisclaimer();
  disclaimer->set_margin_top(12);
  disclaimer->set_margin_bottom(8);
  disclaimer->set_margin_start(16);
  disclaimer->set_margin_end(16);
  pack_start(*disclaimer, false, false);
  show_all();
}

// Tab must be 0 or 1, since it indexes the two-entry canvases_ array.
Gtk::Widget* DualHeatmapScreen::buildHeatmap(const HeatmapData& data, const std::string& title,
                                             int tab) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* heading = Gtk::make_managed<Gtk::Label>(title);
  heading->set_margin_top(8);
  heading->set_margin_bottom(8);
  ui::setWidgetCss(*heading, "font-size: 18px; font-weight: bold;");
  column->pack_start(*heading, false, false);
  // Returning here leaves canvases_[tab] null, so callers of canvas() must expect null for a tab
  // without data. The legend is left out too.
  if (data.empty()) {
    auto* empty = Gtk::make_managed<Gtk::Label>("No interventions to show.");
    empty->set_name("heatmap-empty");
    ui::setWidgetCss(*empty, "font-style: italic;");
    column->pack_start(*empty, true, true);
    return column;
  }
  auto* canvas = Gtk::make_managed<HeatmapCanvas>(data);
  canvas->set_name(tab == 0 ? "heatmap-non-pharma" : "heatmap-pharma");
  canvases_[tab] = canvas;
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
  // With overlay scrolling off, the bars take their own space instead of fading in over the cells.
  scroller->set_overlay_scrolling(false);
  scroller->add(*canvas);
  column->pack_start(*scroller, true, true);

  auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  legend->set_margin_top(10);
  legend->set_margin_bottom(10);
  legend->set_margin_start(16);
  legend->set_margin_end(16);
  legend->pack_start(*small("Low"), false, false);
  auto* bar = Gtk::make_managed<Gtk::DrawingArea>();
  // Only the height is fixed; the width comes from the expanding pack below. Centring keeps the
  // bar at 8 pixels when the labels beside it are taller.
  bar->set_size_request(-1, 8);
  bar->set_valign(Gtk::ALIGN_CENTER);
  bar->signal_draw().connect([bar](const Cairo::RefPtr<Cairo::Context>& cr) {
    ui::paintInThemeVariant(cr);
    const ui::Rgba low = ui::paintColour(cr, ui::palette::kWhite);
    const ui::Rgba high = ui::paintColour(cr, ui::Rgba::fromArgb(0xFF009688));
    // The gradient spans the width at the time of drawing, so it still runs from end to end after
    // a resize.
    auto gradient = Cairo::LinearGradient::create(0, 0, bar->get_allocated_width(), 0);
    gradient->add_color_stop_rgb(0, low.red, low.green, low.blue);
    gradient->add_color_stop_rgb(1, high.red, high.green, high.blue);
    cr->set_source(gradient);
    cr->paint();
    return true;
  });
  legend->pack_start(*bar, true, true);
  legend->pack_start(*small("High"), false, false);
  column->pack_start(*legend, false, false);
  return column;
}

}  // namespace ov
