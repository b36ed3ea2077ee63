/*
 * Builds and shows a dialog with the details of one result row. The gene, phenotype and zygosity
 * are worked out first, then the content is stacked from top to bottom: a title band with the
 * close button, a card for each text that is filled in, the genome link and a folded technical
 * part. The section helpers give the cards one shape, with the caller supplying icon, title and
 * content. Only when the whole tree is built and made visible is it handed to the modal layer.
 */
#include "app/pinnacor/pinnacor_details_dialog.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/expander.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include "app/genome_explorer/genome_link_button.h"
#include "app/pinnacor/pinnacor_rules.h"
#include "app/pinnacor/pinnacor_widgets.h"
#include "app/trait_reports/trait_text.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"
#include "ui/palette.h"

namespace ov {
namespace {

using pinnacor::wrappedText;
using trait_text::fieldText;
using trait_text::optFieldText;

// A card with a teal icon and title above its content.
Gtk::Widget* section(const std::string& icon, const std::string& title, Gtk::Widget& content,
                     std::uint32_t tint = 0xFFFFFF) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  heading->pack_start(*Gtk::make_managed<ui::Icon>(icon, 20, ui::palette::kTeal), false, false);
  heading->pack_start(*wrappedText(title, "color: #008080; font-weight: bold; font-size: 16px;"),
                      true, true);
  column->pack_start(*heading, false, false);
  column->pack_start(content, false, false);
  ui::CardStyle style;
  // The tint is plain RGB, so full opacity is added here: 0xE0F2F1 becomes 0xFFE0F2F1.
  style.background = ui::Rgba::fromArgb(0xFF000000 | tint);
  style.radius = 12;
  style.inset = 12;
  auto* card = Gtk::make_managed<ui::Card>(*column, style);
  // Names the card after its title for screen readers, which would otherwise meet an unnamed
  // group.
  card->get_accessible()->set_name(title);
  return card;
}

Gtk::Widget* textSection(const std::string& icon, const std::string& title,
                         const std::string& value, std::uint32_t tint = 0xFFFFFF,
                         bool italic = false) {
  // The italic rule is appended to the base style, so the font size and colour stay the same in
  // both forms.
  Gtk::Label* body = wrappedText(value, std::string("color: #000000; font-size: 14px;") +
                                            (italic ? " font-style: italic;" : ""));
  // Lets the user mark and copy the text.
  body->set_selectable(true);
  return section(icon, title, *body, tint);
}

// Shows genotype and zygosity side by side with the phenotype chip below them. Phenotype and
// zygosity come in ready-made; the row is read for the genotype and for the chip's colour.
Gtk::Widget* resultSection(const json::Json& row, const std::string& phenotype,
                           const std::string& zygosity) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  // Equal columns keep the two cells at half the width each, however long the genotype is.
  grid->set_column_homogeneous(true);
  grid->set_column_spacing(12);
  const std::pair<const char*, std::string> cells[] = {
      {"Genotype", optFieldText(row, "ALLELES").value_or("N/A")},
      {"Zygosity", zygosity},
  };
  int at = 0;
  for (const auto& [label, value] : cells) {
    auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    cell->pack_start(
        *wrappedText(label, "color: " + ui::palette::kTextGrey.css() + "; font-size: 12px;"), false,
        false);
    cell->pack_start(*wrappedText(value, "color: #000000; font-weight: bold;"), false, false);
    // Each pass takes the next column of row 0: Genotype goes to column 0 and Zygosity to column
    // 1.
    grid->attach(*cell, at++, 0);
  }
  column->pack_start(*grid, false, false);
  column->pack_start(
      *wrappedText("Phenotype", "color: " + ui::palette::kTextGrey.css() + "; font-size: 12px;"),
      false, false);
  const std::string colour = pinnacor::hexColour(pinnacor::phenotypeChipColor(row, phenotype));
  Gtk::Label* chip = wrappedText(phenotype, "font-weight: bold; color: #000000;");
  // Together with the start alignment of the box, this keeps the chip as wide as its text instead
  // of stretching over the card.
  chip->set_hexpand(false);
  auto* chipBox = Gtk::make_managed<Gtk::Box>();
  chipBox->set_name("phenotype-chip");
  chipBox->set_halign(Gtk::ALIGN_START);
  chipBox->pack_start(*chip, false, false);
  // The colour is pasted into the CSS text twice, at 20% for the fill and in full for the border,
  // so it has to be in a form that CSS can parse.
  ui::setWidgetCss(*chipBox, "background: alpha(" + colour + ", 0.2); border: 1px solid " + colour +
                                 "; border-radius: 16px; padding: 4px 12px;");
  column->pack_start(*chipBox, false, false);
  return section("person", "Your Result", *column);
}

}  // namespace

void showPinnacorDetailsDialog(Gtk::Widget& anchor, const json::Json& row,
                               std::string_view accountType) {
  const std::string gene = optFieldText(row, "Gene").value_or("Unknown");
  const std::string phenotype = pinnacor::effectOf(row, accountType);
  const std::string zygosity = pinnacor::zygosityOf(row);

  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content->set_name("pinnacor-details-dialog");
  auto* band = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  ui::setWidgetCss(*band, "background: #008080; border-radius: 12px; padding: 12px 16px;");
  band->pack_start(*wrappedText(gene, "color: #FFFFFF; font-size: 22px; font-weight: bold;"), true,
                   true);
  auto* close = Gtk::make_managed<Gtk::Button>();
  close->set_name("pinnacor-details-close");
  close->add(*Gtk::make_managed<ui::Icon>("close", 24, ui::palette::kWhite));
  close->set_tooltip_text("Close");
  // The button holds just an icon, so it needs a spoken name of its own.
  close->get_accessible()->set_name("Close");
  ui::addClasses(*close, {"ov-icon-button"});
  // The dialog does not exist yet when this is connected, so the handler passes the button and the
  // layer is found from there at the time of the click.
  close->signal_clicked().connect([close] { ui::ModalLayer::closeFrom(*close); });
  band->pack_start(*close, false, false);
  content->pack_start(*band, false, false);

  // Treats an empty value like a missing one, so a section never appears with a title and no text.
  // It refers to the row and is used only while the content is being built.
  const auto filled = [&row](const char* key) -> std::optional<std::string> {
    auto value = optFieldText(row, key);
    if (!value || value->empty())
      return std::nullopt;
    return value;
  };
  // This section is always there: a row with a missing or empty "Gene Function" shows "N/A". The
  // optional texts below are left out instead.
  content->pack_start(
      *textSection("science", "Gene Function", filled("Gene Function").value_or("N/A")), false,
      false);
  if (auto value = filled("Biochemical Consequence"))
    content->pack_start(*textSection("biotech", "Biochemical Consequence", *value), false, false);
  content->pack_start(*resultSection(row, phenotype, zygosity), false, false);
  if (auto value = filled("Ability Explanation"))
    content->pack_start(*textSection("lightbulb", "What This Means", *value, 0xE0F2F1), false,
                        false);
  if (auto value = filled("Potential Applications"))
    content->pack_start(*textSection("fitness_center", "Potential Applications", *value), false,
                        false);
  if (auto value = filled("Real-World Analogy"))
    content->pack_start(*textSection("compare_arrows", "Real-World Analogy", *value, 0xE3F2FD),
                        false, false);
  if (auto value = filled("Citation"))
    content->pack_start(*textSection("menu_book", "Research Citation", *value, 0xFFFFFF, true),
                        false, false);
  if (auto value = filled("Supplements"))
    content->pack_start(*textSection("local_pharmacy", "Supplements", *value), false, false);
  if (auto value = filled("Weakness Considerations"))
    content->pack_start(*textSection("warning", "Weakness Considerations", *value), false, false);
  if (auto value = filled("Ethnicity/Region"))
    content->pack_start(*textSection("public", "Ethnicity/Region", *value), false, false);

  // The gene is read from the row again because the variable above may hold the placeholder
  // "Unknown", which must not reach the link. A missing value is passed on as an empty optional.
  auto* link = Gtk::make_managed<GenomeLinkButton>(optFieldText(row, "rsid"),
                                                   optFieldText(row, "Gene"), GenomeLinkForm::full);
  link->set_halign(Gtk::ALIGN_START);
  content->pack_start(*link, false, false);

  // An expander starts folded, so these lines stay out of the way until they are asked for.
  auto* technical = Gtk::make_managed<Gtk::Expander>("Technical Details");
  technical->set_name("technical-details");
  auto* lines = Gtk::make_managed<Gtk::Grid>();
  lines->set_row_spacing(4);
  int line = 0;
  for (const auto& [label, key] :
       {std::pair{"RSID", "rsid"}, std::pair{"Chromosome", "chrom"},
        std::pair{"Mutation", "Mutation"}, std::pair{"Allele", "Allele"}}) {
    Gtk::Label* name = wrappedText(label, "font-weight: bold;");
    // The label column is at least 120 px wide and does not expand, which leaves the spare width
    // to the values.
    name->set_size_request(120, -1);
    name->set_hexpand(false);
    lines->attach(*name, 0, line);
    Gtk::Label* value = wrappedText(optFieldText(row, key).value_or("N/A"), "");
    value->set_selectable(true);
    // The row number moves on only after the value is attached, so label and value share a row:
    // RSID is on 0 and Allele on 3.
    lines->attach(*value, 1, line++);
  }
  lines->set_margin_top(8);
  technical->add(*lines);
  content->pack_start(*technical, false, false);
  // Widgets start hidden in this toolkit, so the whole tree is made visible before it is shown in
  // the dialog.
  content->show_all();

  ui::DialogOptions options;
  options.maxWidth = 600;
  ui::showDialog(anchor, *content, options);
  // Comes after showDialog(), since a widget can take the keyboard focus only once it sits in a
  // window.
  close->grab_focus();
}

}  // namespace ov
