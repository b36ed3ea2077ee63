/*
 * Builds the popup for one gene from top to bottom: title and location, a tinted summary, the
 * gene's function, one card per SNP and a link to NCBI. The facts are worked out once at the
 * start, and parts without data are left out. Each card opens the full finding sheet and, if the
 * caller gave a map callback, can also send its SNP back to the chromosome view. Click handlers
 * run long after the building is done, so they hold copies of what they need.
 */
#include "app/genome_explorer/genome_gene_view.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>

#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/finding_reading.h"
#include "app/genome_explorer/finding_sheet.h"
#include "app/genome_explorer/gene_findings.h"
#include "app/genome_explorer/genome_popup.h"
#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/genome_style.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/icon.h"
#include "ui/modal_layer.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

Gtk::Widget* snpCard(const ExplorerSheetContext& context, const GenomeFinding& finding,
                     const std::function<void(const GenomeFinding&)>& onShowOnMap) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  // Serves both as the visible heading and as the button's accessible name, so a screen reader
  // announces the SNP, genotype and zygosity.
  const std::string headText = finding.rsid + "  \u00b7  " + finding.genotypeLabel() +
                               "  \u00b7  " + finding.zygosityLabel();
  head->pack_start(*explorer_widgets::label(headText, TextKind::semiBold), Gtk::PACK_EXPAND_WIDGET);
  column->pack_start(*head, Gtk::PACK_SHRINK);
  // Gives one line per contributing row, in the order the sources contributed.
  for (const auto& [id, row] : finding.rows) {
    const GenomeReportSource& source = sourceFor(id);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto* dot = explorer_widgets::dot(source.color, 8);
    // Top alignment with a small margin keeps the dot beside the first line of text when a reading
    // wraps over several.
    dot->set_valign(Gtk::ALIGN_START);
    dot->set_margin_top(5);
    line->pack_start(*dot, Gtk::PACK_SHRINK);
    line->pack_start(*explorer_widgets::label(source.label + ": ", TextKind::semiBold),
                     Gtk::PACK_SHRINK);
    // A panel with no reading of its own still gets a line, so it stays visible that the panel
    // covers this SNP.
    line->pack_start(
        *explorer_widgets::label(panelReading(id, row, finding).value_or("Read in this panel")),
        Gtk::PACK_EXPAND_WIDGET);
    column->pack_start(*line, Gtk::PACK_SHRINK);
  }
  auto* open = Gtk::make_managed<Gtk::Button>();
  // The whole text column sits inside the button, which makes the heading and all panel lines one
  // click target.
  open->add(*column);
  open->set_relief(Gtk::RELIEF_NONE);
  open->get_accessible()->set_name(headText);
  // The finding is captured by value, so the handler does not depend on the caller's list still
  // existing when the card is clicked.
  open->signal_clicked().connect(
      [open, context, finding] { showFindingSheet(*open, context, finding, {}); });
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  row->pack_start(*open, Gtk::PACK_EXPAND_WIDGET);
  // An empty callback means no map button. The button is a sibling of the card's main button, not
  // its child, so pressing it does not open the finding sheet as well.
  if (onShowOnMap) {
    auto* show = Gtk::make_managed<Gtk::Button>();
    show->add(*Gtk::make_managed<ui::Icon>("place", 20, ui::palette::kTeal));
    show->set_tooltip_text("Show on the chromosome");
    show->get_accessible()->set_name("Show on the chromosome");
    show->set_relief(Gtk::RELIEF_NONE);
    show->set_valign(Gtk::ALIGN_CENTER);
    show->signal_clicked().connect([show, onShowOnMap, finding] {
      // The popup is closed before the callback runs, so it no longer covers the chromosome the
      // callback is to show.
      ui::ModalLayer::closeFrom(*show);
      onShowOnMap(finding);
    });
    row->pack_start(*show, Gtk::PACK_SHRINK);
  }
  auto* chevron = Gtk::make_managed<ui::Icon>("chevron_right", 20, ui::palette::kGrey);
  chevron->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*chevron, Gtk::PACK_SHRINK);
  ui::CardStyle style;
  style.inset = 8;
  auto* card = Gtk::make_managed<ui::Card>(*row, style);
  card->set_margin_bottom(8);
  return card;
}

}  // namespace

void showGeneView(Gtk::Widget& anchor, const ExplorerSheetContext& context,
                  const std::vector<GenomeFinding>& findings, const std::string& gene,
                  std::function<void(const GenomeFinding&)> onShowOnMap) {
  // The reference is dereferenced here, so the context must carry one. The facts list findings by
  // pointer, and these are used only while this function runs.
  const GeneFacts facts = geneFacts(findings, gene, *context.reference);
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  content->set_name("gene-view");
  content->set_margin_start(22);
  content->set_margin_end(22);
  content->set_margin_top(20);
  content->set_margin_bottom(24);
  content->pack_start(*explorer_widgets::label(facts.title, TextKind::title), Gtk::PACK_SHRINK);
  if (facts.fullName)
    content->pack_start(*explorer_widgets::label(*facts.fullName, TextKind::muted),
                        Gtk::PACK_SHRINK);
  if (facts.chrom)
    content->pack_start(*explorer_widgets::label(facts.locationLine()), Gtk::PACK_SHRINK);
  auto* summary = explorer_widgets::label(facts.summary(), TextKind::semiBold);
  summary->set_name("gene-summary");
  ui::CardStyle tint;
  // Background and border share one colour, so the summary shows as a plain tinted block without
  // an outline.
  tint.background = ui::Rgba::fromArgb(0xFFE0F2F1);
  tint.border = ui::Rgba::fromArgb(0xFFE0F2F1);
  tint.inset = 12;
  auto* summaryBox = Gtk::make_managed<ui::Card>(*summary, tint);
  summaryBox->set_margin_top(10);
  content->pack_start(*summaryBox, Gtk::PACK_SHRINK);
  if (facts.function) {
    auto* title =
        explorer_widgets::label("What this gene does", TextKind::heading, GenomeStyle::teal);
    title->set_margin_top(14);
    content->pack_start(*title, Gtk::PACK_SHRINK);
    content->pack_start(*explorer_widgets::label(*facts.function), Gtk::PACK_SHRINK);
  }
  // With no SNPs for the gene, the heading goes too, and the summary above is all that speaks of
  // them.
  if (!facts.findings.empty()) {
    auto* title =
        explorer_widgets::label("Your SNPs in this gene", TextKind::heading, GenomeStyle::teal);
    title->set_margin_top(14);
    title->set_margin_bottom(6);
    content->pack_start(*title, Gtk::PACK_SHRINK);
    for (const GenomeFinding* finding : facts.findings)
      content->pack_start(*snpCard(context, *finding, onShowOnMap), Gtk::PACK_SHRINK);
  }
  auto* note = explorer_widgets::label(
      "Showing the panels on your account. Tap a SNP for everything its panels say.",
      TextKind::small);
  note->set_margin_top(8);
  content->pack_start(*note, Gtk::PACK_SHRINK);
  auto* ncbi =
      explorer_widgets::iconButton("open_in_new", "Read about this gene at NCBI", "ov-text-button");
  ncbi->set_halign(Gtk::ALIGN_START);
  // Copies the links and the title because the facts are local and gone by the time of a click.
  ncbi->signal_clicked().connect(
      [links = context.links, title = facts.title] { links->open(links->ncbiGeneAddress(title)); });
  content->pack_start(*ncbi, Gtk::PACK_SHRINK);
  // GTK 3 widgets start hidden, so the finished tree is shown in one go before it is put in the
  // popup.
  content->show_all();
  showGenomePopup(anchor, *content, 720);
}

}  // namespace ov
