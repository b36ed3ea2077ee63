/*
 * Builds the coverage screen once, in the constructor, out of GTK widgets. The findings and the
 * two count maps go through computeCoverage and summarizeCoverage; the summary fills the heading,
 * detail and legend, and each chromosome's counts fill one clickable row. Bars are split into
 * segments at draw time, when their width is known, and painted by paintBar. The counts do not
 * change afterwards, so new findings need a new view.
 */
#include "app/genome_explorer/genome_coverage_view.h"

#include <gtkmm/button.h>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/genome_painter.h"
#include "app/genome_explorer/genome_term_chip.h"
#include "ui/css.h"
#include "ui/paint_colour.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

// The draw handler centres this height in the space it is given: in an area 20 high the bar starts
// at (20 - 14) / 2 = 3.
constexpr int kBarHeight = 14;

Gtk::Widget* legendEntry(const CoverageLegendEntry& entry) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  row->pack_start(
      *explorer_widgets::canvas(12, 12,
                                [color = entry.color](const auto& cr) {
                                  genome_painter::setColor(cr->cobj(), color);
                                  genome_painter::roundedRect(cr->cobj(), {0, 0, 12, 12}, 3);
                                  cr->fill();
                                }),
      Gtk::PACK_SHRINK);
  auto* text = explorer_widgets::label(entry.label, TextKind::body);
  ui::setWidgetCss(*text, "font-size: 12px;");
  row->pack_start(*text, Gtk::PACK_SHRINK);
  return row;
}

// Paints the segments edge to edge from the left, each as its own filled path that runs clockwise
// from the top left corner. The segments must come in display order, since each one starts where
// the one before it ended.
void paintBar(const Cairo::RefPtr<Cairo::Context>& cr, const std::vector<CoverageSegment>& segments,
              double top) {
  double x = 0;
  cairo_t* c = cr->cobj();
  for (const CoverageSegment& segment : segments) {
    genome_painter::setColor(c, segment.color);
    const double r = 4;
    const double right = x + segment.width;
    const double bottom = top + kBarHeight;
    // Half the width limits the radius so that the arcs of a narrow segment cannot cross: one 3
    // wide with both caps gets a radius of 1.5 instead of 4. A radius of 0 makes the lines meet in
    // a square corner, and the arc is skipped.
    const double rs = segment.capStart ? std::min(r, segment.width / 2) : 0;
    const double re = segment.capEnd ? std::min(r, segment.width / 2) : 0;
    cairo_new_sub_path(c);
    cairo_move_to(c, x + rs, top);
    cairo_line_to(c, right - re, top);
    if (re > 0)
      cairo_arc(c, right - re, top + re, re, -M_PI / 2, 0);
    cairo_line_to(c, right, bottom - re);
    if (re > 0)
      cairo_arc(c, right - re, bottom - re, re, 0, M_PI / 2);
    cairo_line_to(c, x + rs, bottom);
    if (rs > 0)
      cairo_arc(c, x + rs, bottom - rs, rs, M_PI / 2, M_PI);
    cairo_line_to(c, x, top + rs);
    if (rs > 0)
      cairo_arc(c, x + rs, top + rs, rs, M_PI, 3 * M_PI / 2);
    cairo_close_path(c);
    cairo_fill(c);
    x = right;
  }
}

}  // namespace

GenomeCoverageView::GenomeCoverageView(const std::vector<GenomeFinding>& findings,
                                       const std::map<std::string, int>& pendingByChrom,
                                       const std::map<std::string, int>& lockedByChrom,
                                       const std::string& accountType,
                                       std::function<void(const std::string& chrom)> onChromosome,
                                       std::shared_ptr<const ExplorerLinks> links)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), onChromosome_(std::move(onChromosome)) {
  set_name("coverage-view");
  const GenomeCoverage coverage = computeCoverage(findings, pendingByChrom, lockedByChrom);
  const CoverageSummary summary = summarizeCoverage(coverage, accountType);

  auto* heading = explorer_widgets::label(summary.heading, TextKind::semiBold);
  ui::setWidgetCss(*heading, "font-size: 15px; font-weight: bold;");
  pack_start(*heading, Gtk::PACK_SHRINK);
  auto* detail = explorer_widgets::label(summary.detail);
  ui::setWidgetCss(*detail, "font-size: 13px;");
  detail->set_margin_top(4);
  pack_start(*detail, Gtk::PACK_SHRINK);

  auto* legend = Gtk::make_managed<ui::WrapBox>(14, 6);
  legend->set_margin_top(10);
  legend->set_margin_bottom(8);
  for (const CoverageLegendEntry& entry : summary.legend)
    legend->add(*legendEntry(entry));
  pack_start(*legend, Gtk::PACK_SHRINK);

  // This scale is shared by the rows, so the chromosome with the most spots fills its bar and the
  // others are in proportion.
  const int scale = summary.scale;
  for (const auto& [chrom, counts] : coverage) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 0);
    auto* name = explorer_widgets::label(chrom, TextKind::semiBold);
    name->set_size_request(28, -1);
    name->set_xalign(1);
    name->set_margin_end(10);
    row->pack_start(*name, Gtk::PACK_SHRINK);

    auto* bar = Gtk::make_managed<Gtk::DrawingArea>();
    bar->set_size_request(60, 20);
    // The handler runs long after the constructor has returned, so it keeps its own copies of the
    // counts and scale. It reads the width on each draw, which makes the bar follow a resize.
    bar->signal_draw().connect(
        [bar, counts = counts, scale](const Cairo::RefPtr<Cairo::Context>& cr) {
          ui::paintInThemeVariant(cr);
          const double width = bar->get_allocated_width();
          const auto segments = coverageBar(counts, scale, width);
          paintBar(cr, segments, (bar->get_allocated_height() - kBarHeight) / 2.0);
          return true;
        });
    row->pack_start(*bar, Gtk::PACK_EXPAND_WIDGET);
    // An empty chromosome has no segments to paint, so the word stands in for the bar.
    if (counts.total() == 0) {
      auto* none = explorer_widgets::label("none", TextKind::small);
      none->set_margin_start(4);
      row->pack_start(*none, Gtk::PACK_SHRINK);
    }
    // The count and locked labels are added even when their text is empty. Their requested widths
    // hold the columns in line and leave the bars equal room, which the shared scale relies on.
    auto* count = explorer_widgets::label(coverageCount(counts), TextKind::small);
    count->set_size_request(64, -1);
    count->set_xalign(1);
    row->pack_start(*count, Gtk::PACK_SHRINK);
    auto* locked =
        explorer_widgets::label(coverageLocked(counts), TextKind::semiBold, GenomeStyle::gold);
    ui::setWidgetCss(*locked, "font-size: 11px; font-weight: 600; color: #E6A23C;");
    locked->set_size_request(40, -1);
    locked->set_xalign(1);
    row->pack_start(*locked, Gtk::PACK_SHRINK);

    // The whole row sits inside one button, so a click on the name, the bar or a count opens the
    // chromosome.
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->add(*row);
    ui::setWidgetCss(*button, "padding: 3px 0; border-radius: 6px;");
    // The bar is only painted, so a screen reader needs the four counts in words, for example
    // "Chromosome 7: 12 read, 2 no-call, 3 not added yet, 5 not unlocked".
    std::string spoken = "Chromosome " + chrom;
    if (counts.total() == 0)
      spoken += ": none";
    else
      spoken += ": " + std::to_string(counts.read) + " read, " + std::to_string(counts.noCall) +
                " no-call, " + std::to_string(counts.pending) + " not added yet, " +
                std::to_string(counts.locked) + " not unlocked";
    button->get_accessible()->set_name(spoken);
    // The chromosome name is copied because the coverage table is local to the constructor. The
    // callback is tested at click time and may be empty.
    button->signal_clicked().connect([this, chrom = chrom] {
      if (onChromosome_)
        onChromosome_(chrom);
    });
    pack_start(*button, Gtk::PACK_SHRINK);
  }

  auto* chips = Gtk::make_managed<ui::WrapBox>(8, 8);
  chips->set_margin_top(10);
  chips->add(*Gtk::make_managed<GenomeTermChip>("imputation", links));
  chips->add(*Gtk::make_managed<GenomeTermChip>("no_call", links));
  pack_start(*chips, Gtk::PACK_SHRINK);
  auto* note = explorer_widgets::label(
      "Your reports read their spots from your imputed genome, so this view does not separate "
      "positions your chip measured directly from ones imputation filled in. Tap a chromosome to "
      "zoom in.",
      TextKind::small);
  note->set_margin_top(6);
  pack_start(*note, Gtk::PACK_SHRINK);
  // GTK 3 widgets start out hidden, so this has to come after the last child is packed.
  show_all();
}

}  // namespace ov
