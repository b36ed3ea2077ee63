/*
 * Shows the details of one gene row as a dialog made of bordered cards. The row is first reduced
 * to plain strings by geneDetailsOf, and the content is then stacked from top to bottom, leaving
 * out optional cards that have nothing to show. Absent values arrive in two forms, the text "null"
 * from formatValue or an empty string, and the small helpers deal with both. The finished content
 * goes to the modal layer, and the Close button takes the focus.
 */
#include "app/trait_reports/gene_details_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include "app/genome_explorer/genome_link_button.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/modal_layer.h"
#include "ui/palette.h"

namespace ov {
namespace {

ui::CardStyle boxStyle() {
  ui::CardStyle style;
  style.border = ui::Rgba::fromArgb(0xFF80CBC4);
  style.borderWidth = 1;
  style.radius = 8;
  style.inset = 12;
  return style;
}

// Bold marks a heading, which can't be selected; plain values can be, so users can copy them.
// Wrapping falls back to breaking inside a word, which keeps a long unbroken value from widening
// the dialog.
Gtk::Label* text(const std::string& value, bool bold = false) {
  auto* label = Gtk::make_managed<Gtk::Label>(value);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  label->set_selectable(!bold);
  if (bold)
    ui::setWidgetCss(*label, "font-weight: bold;");
  return label;
}

Gtk::Widget* block(const std::string& title, const std::string& value) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column->pack_start(*text(title, true), false, false);
  column->pack_start(*text(value), false, false);
  return Gtk::make_managed<ui::Card>(*column, boxStyle());
}

// "null" is what formatValue returns for an absent value, so it gets the dash as well. The first
// card keeps its three cells in place this way, whatever is missing.
std::string orDash(const std::string& value) {
  return value.empty() || value == "null" ? "—" : value;
}

// The same test as orDash, used where a missing value drops the whole card.
bool shown(const std::string& value) {
  return !value.empty() && value != "null";
}

}  // namespace

void showGeneDetailsDialog(Gtk::Widget& anchor, const json::Json& row,
                           const ColumnDisplayNames& names,
                           const std::map<std::string, std::string>& explanations,
                           const GeneDetailsExtras& extras) {
  const GeneDetails details = geneDetailsOf(row, names, explanations);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_name("gene-details-dialog");
  auto* title = text("Details for " + details.gene, true);
  ui::setWidgetCss(*title, "font-weight: bold; font-size: 20px;");
  content->pack_start(*title, false, false);

  auto* columns = Gtk::make_managed<Gtk::Grid>();
  columns->set_column_homogeneous(true);
  columns->set_column_spacing(12);
  const std::pair<const char*, std::string> cells[] = {
      {"Gene", orDash(details.gene)},
      {"Full Gene Name", orDash(details.fullName)},
      {"Activity", orDash(details.activity)},
  };
  int column = 0;
  for (const auto& [label, value] : cells) {
    auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    cell->pack_start(*text(label, true), false, false);
    cell->pack_start(*text(value), false, false);
    columns->attach(*cell, column++, 0);
  }
  content->pack_start(*Gtk::make_managed<ui::Card>(*columns, boxStyle()), false, false);
  // Position alone does not open this card: a row needs a pathway or a category as well.
  if (extras.placeAndAvoid && (!details.pathway.empty() || !details.category.empty())) {
    auto* place = Gtk::make_managed<Gtk::Grid>();
    place->set_column_homogeneous(true);
    place->set_column_spacing(12);
    // The pointers refer to strings in details, which lives until the function ends.
    const std::pair<const char*, const std::string*> placeCells[] = {
        {"Pathway", &details.pathway},
        {"Position", &details.position},
        {"Category", &details.category}};
    // Advances only for cells that are attached, so skipped values leave no gap. With no pathway,
    // Position goes to column 0 and Category to column 1.
    int at = 0;
    for (const auto& [label, value] : placeCells) {
      // A plain empty test is enough, because geneDetailsOf gives an empty string, not "null",
      // when one of these three members is absent.
      if (value->empty())
        continue;
      auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
      cell->pack_start(*text(label, true), false, false);
      cell->pack_start(*text(*value), false, false);
      place->attach(*cell, at++, 0);
    }
    content->pack_start(*Gtk::make_managed<ui::Card>(*place, boxStyle()), false, false);
  }
  if (shown(details.nonPharma))
    content->pack_start(*block("Non-pharma interventions", details.nonPharma), false, false);
  if (shown(details.pharma))
    content->pack_start(*block("Pharma interventions", details.pharma), false, false);
  if (extras.placeAndAvoid && shown(details.avoid)) {
    ui::CardStyle orange = boxStyle();
    orange.background = ui::palette::kOrangePale;
    orange.border = ui::palette::kOrange;
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    column->pack_start(*text("Things to Avoid", true), false, false);
    column->pack_start(*text(details.avoid), false, false);
    content->pack_start(*Gtk::make_managed<ui::Card>(*column, orange), false, false);
  }
  // The explanation comes from the map and not through formatValue, so a missing one is empty.
  if (!details.explanation.empty())
    content->pack_start(*block("Gene Explanation", details.explanation), false, false);
  // Both an unset function and a null result mean no footer.
  if (extras.footer) {
    if (Gtk::Widget* footer = extras.footer())
      content->pack_start(*footer, false, false);
  }

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  actions->pack_start(
      *Gtk::make_managed<GenomeLinkButton>(details.rsid, details.gene, GenomeLinkForm::full), false,
      false);
  auto* close = Gtk::make_managed<Gtk::Button>("Close");
  close->set_name("gene-details-close");
  ui::addClasses(*close, {"ov-text-button"});
  close->signal_clicked().connect([close] { ui::ModalLayer::closeFrom(*close); });
  actions->pack_start(*close, false, false);
  content->pack_start(*actions, false, false);
  // Runs after the last widget is packed, so that it reaches the footer and the buttons too.
  content->show_all();
  ui::showDialog(anchor, *content);
  // The button has to be inside the window before it can take the focus, so this follows
  // showDialog.
  close->grab_focus();
}

}  // namespace ov
