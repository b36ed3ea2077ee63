/*
 * Lays the genes out in a grid, with a header in row 0 and one row per gene after it. The
 * constructor does all the work: it takes the views sorted by pathway, puts seven values of each
 * gene into fixed-width cells and adds a button in the eighth column. Genes that only SNP rows
 * name do not appear, since just the gene rows are passed in. The buttons refer to the caller's
 * rows for as long as the table lives.
 */
#include "app/hormone/hormone_gene_table_view.h"

#include <gtkmm/box.h>

#include "app/hormone/hormone_gene_cards.h"
#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_trend_badge.h"
#include "app/hormone/hormone_view_parts.h"
#include "ui/css.h"

namespace ov {
namespace {

using hormone_views::text;

Gtk::Widget& cell(Gtk::Widget& content, int width, int row) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  box->set_size_request(width, 48);
  box->set_margin_top(8);
  box->set_margin_bottom(8);
  box->set_margin_start(8);
  box->set_margin_end(8);
  box->pack_start(content, false, false);
  box->set_valign(Gtk::ALIGN_START);
  // Header cells stay unnamed, so a style or lookup by this name reaches the gene rows only.
  if (row > 0)
    box->set_name("hormone-gene-table-cell");
  return *box;
}

// A height of -1 leaves the label its natural height, so only the width is set.
Gtk::Label& fixed(const std::string& value, int width, const std::string& css) {
  Gtk::Label& label = text(value, css);
  label.set_hexpand(false);
  label.set_size_request(width, -1);
  return label;
}

}  // namespace

// The order is tied to the values array in the constructor and to the column numbers used there; a
// new or moved column needs changes in both places. The unlabelled last one holds the buttons.
const std::vector<HormoneGeneTable::Column>& HormoneGeneTable::columns() {
  static const std::vector<Column> kColumns = {{"Pathway", 160},
                                               {"Gene", 80},
                                               {"Activity", 200},
                                               {"Effect on hormone balance", 280},
                                               {"Lifestyle and supplements", 260},
                                               {"Medications to discuss", 220},
                                               {"Things to limit", 220},
                                               {"", 110}};
  return kColumns;
}

HormoneGeneTable::HormoneGeneTable(const std::vector<json::Json>& geneRows, GeneTap onGeneTap)
    : onGeneTap_(std::move(onGeneTap)) {
  set_name("hormone-gene-table");
  // The columns ask for 1530 pixels together, so sideways scrolling is to be expected. The bar is
  // always present and, with overlay scrolling off, takes its own space instead of fading out.
  set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_AUTOMATIC);
  set_overlay_scrolling(false);
  grid_.set_margin_start(12);
  grid_.set_margin_end(12);
  grid_.set_margin_top(12);
  grid_.set_margin_bottom(12);
  const auto& cols = columns();
  for (std::size_t c = 0; c < cols.size(); ++c) {
    grid_.attach(
        cell(fixed(cols[c].label, cols[c].width - 16, "font-weight: 600; font-size: 13px;"),
             cols[c].width, 0),
        static_cast<int>(c), 0);
  }
  int r = 1;
  for (const HormoneGene& gene : hormoneGeneTableRows(geneRows)) {
    const std::string values[] = {hormonePathwayTitle(gene.pathway()),
                                  gene.symbol(),
                                  gene.activity(),
                                  gene.effect(),
                                  gene.lifestyle(),
                                  gene.medications(),
                                  gene.avoid()};
    // Covers the seven texts; column 7 is filled after the loop.
    for (std::size_t c = 0; c < 7; ++c) {
      const int width = cols[c].width - 16;
      Gtk::Widget* content = nullptr;
      // The activity column stacks the trend badge above the text it was derived from.
      if (c == 2) {
        auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        stack->pack_start(*Gtk::make_managed<HormoneTrendBadge>(gene.trend()), false, false);
        stack->pack_start(fixed(values[c], width, "font-size: 13px;"), false, false);
        content = stack;
      } else {
        content = &fixed(values[c], width,
                         c == 1 ? "font-size: 13px; font-weight: bold;" : "font-size: 13px;");
      }
      grid_.attach(cell(*content, cols[c].width, r), static_cast<int>(c), r);
    }
    // This is the element in geneRows, which outlives the loop; the gene view does not.
    const json::Json& row = gene.row();
    Gtk::Button& more = hormone_views::iconTextButton("menu_book", "Read more", [this, &row] {
      if (onGeneTap_)
        onGeneTap_(row);
    });
    more.set_tooltip_text("Read more about " + gene.symbol());
    grid_.attach(cell(more, cols[7].width, r), 7, r);
    ++r;
  }
  add(grid_);
  show_all();
}

}  // namespace ov
