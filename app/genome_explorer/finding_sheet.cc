/*
 * Builds the view of one SNP and opens it over the window. showFindingSheet has sheetContent stack
 * the sections in a single vertical box, leaving out optional ones whose fields are missing, then
 * hands that box to either a dialog or a bottom sheet. Wording and highlighting decisions come
 * from the finding_reading functions, so the code here mostly arranges widgets. Widgets made with
 * Gtk::make_managed belong to the container they are packed into, which is why they are passed
 * around as plain pointers and never deleted here.
 */
#include "app/genome_explorer/finding_sheet.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/almanix/almanix_aware_text.h"
#include "app/genome_explorer/explorer_widgets.h"
#include "app/genome_explorer/finding_reading.h"
#include "app/genome_explorer/gene_findings.h"
#include "app/genome_explorer/genome_gene_view.h"
#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/genome_style.h"
#include "app/genome_explorer/genome_term_chip.h"
#include "app/genome_explorer/report_chip.h"
#include "ui/bottom_sheet.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/dialog.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

using explorer_widgets::TextKind;

Gtk::Label* heading(const std::string& text) {
  auto* shown = explorer_widgets::label(text, TextKind::heading, GenomeStyle::teal);
  shown->set_margin_top(16);
  shown->set_margin_bottom(6);
  return shown;
}

Gtk::Widget* letterBox(const std::string& letter, bool highlighted) {
  auto* box = Gtk::make_managed<Gtk::Label>(letter);
  // The size request is a minimum: a longer text widens the box instead of being cut.
  box->set_size_request(34, 34);
  ui::setWidgetCss(*box, highlighted ? "background: #008080; color: #FFFFFF; border-radius: 6px; "
                                       "font-size: 18px; font-weight: bold;"
                                     : "background: #FFFFFF; color: #37474F; border: 1px solid "
                                       "#B0BEC5; border-radius: 6px; font-size: 18px; font-weight: "
                                       "bold;");
  return box;
}

// Letters stand on the left and the explanation on the right. Each letter is judged on its own, so
// with reference C and a counted C/T call only the T is highlighted.
Gtk::Widget* genotypeCard(const GenomeFinding& finding) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* letters = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  if (finding.alleles) {
    for (const std::string& letter : *finding.alleles)
      letters->pack_start(*letterBox(letter, isVariantLetter(finding, letter)), Gtk::PACK_SHRINK);
  } else {
    // A missing call shows one plain box with a dash, so the card keeps its layout.
    letters->pack_start(*letterBox("\u2014", false), Gtk::PACK_SHRINK);
  }
  // Keeps the letter boxes at the top at their own height; by default they would stretch to match
  // the taller text column.
  letters->set_valign(Gtk::ALIGN_START);
  row->pack_start(*letters, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->pack_start(*explorer_widgets::label("Your genotype", TextKind::small), Gtk::PACK_SHRINK);
  texts->pack_start(*explorer_widgets::label(finding.zygosityLabel(), TextKind::semiBold),
                    Gtk::PACK_SHRINK);
  // The line needs both sides, so it is dropped when the reference or the variants are unknown.
  if (finding.ref && !finding.alts.empty()) {
    std::string alts;
    // Several variants are joined with a slash: A and T become "A/T".
    for (const std::string& alt : finding.alts)
      alts += (alts.empty() ? "" : "/") + alt;
    texts->pack_start(*explorer_widgets::label("Reference " + *finding.ref + ", variant " + alts),
                      Gtk::PACK_SHRINK);
  }
  auto* note = explorer_widgets::label(genotypeNote(finding), TextKind::small);
  note->set_name("genotype-note");
  texts->pack_start(*note, Gtk::PACK_SHRINK);
  // Expanding gives the texts the width left over by the letters.
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  ui::CardStyle style;
  style.background = ui::Rgba::fromArgb(0xFFF3F8F8);
  return Gtk::make_managed<ui::Card>(*row, style);
}

// The highlight is also spelled out in the label, so it doesn't depend on colour alone.
Gtk::Widget* effectBox(const std::string& label, const std::string& text, bool highlighted) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  box->pack_start(
      *explorer_widgets::label(label + (highlighted ? "  (your count)" : ""), TextKind::semiBold),
      Gtk::PACK_SHRINK);
  box->pack_start(*explorer_widgets::label(text), Gtk::PACK_SHRINK);
  ui::CardStyle style;
  style.background = highlighted ? ui::Rgba::fromArgb(0x1A008080) : ui::Rgba::fromArgb(0xFFF1F3F4);
  // The plain box has a border in its own background colour, so no outline shows.
  style.border = highlighted ? ui::palette::kTeal : ui::Rgba::fromArgb(0xFFF1F3F4);
  style.inset = 10;
  auto* card = Gtk::make_managed<ui::Card>(*box, style);
  card->set_margin_bottom(6);
  return card;
}

// Summarises one legacy panel's row: the reading comes first if there is one, then the labelled
// lines. Both may be absent, and the card is still built.
Gtk::Widget* legacySummary(const json::Json& row, const GenomeFinding& finding,
                           std::uint32_t color) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  if (auto reading = legacyPanelReading(row, finding))
    box->pack_start(*explorer_widgets::label(*reading, TextKind::semiBold), Gtk::PACK_SHRINK);
  for (const auto& [label, value] : legacyPanelLines(row))
    box->pack_start(*explorer_widgets::label(label + ": " + value), Gtk::PACK_SHRINK);
  // An asterisk in the row's own rsid marks imputed data. The type is tested before get, as a
  // non-string value can't be read as a string.
  if (row.is_object() && row.contains("rsid") && row.at("rsid").is_string() &&
      row.at("rsid").get<std::string>().find('*') != std::string::npos)
    box->pack_start(*explorer_widgets::label("This panel read the SNP from your imputed data.",
                                             TextKind::small),
                    Gtk::PACK_SHRINK);
  ui::CardStyle style;
  // One source colour serves twice, as a faint fill at 6 % and a stronger border at 35 %, so each
  // panel keeps its own hue.
  const ui::Rgba tint = ui::Rgba::fromArgb(color);
  style.background = tint.withAlpha(0.06);
  style.border = tint.withAlpha(0.35);
  style.radius = 10;
  style.inset = 12;
  return Gtk::make_managed<ui::Card>(*box, style);
}

// Packing order is the reading order on screen. context.reference must not be null, as it is
// dereferenced for the position line and the terms. The finding is only read while the box is
// built; the gene button keeps copies of what it needs later.
Gtk::Widget* sheetContent(const ExplorerSheetContext& context, const GenomeFinding& finding,
                          const std::vector<GenomeFinding>& allFindings) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  content->set_name("finding-sheet");
  content->set_margin_start(22);
  content->set_margin_end(22);
  content->set_margin_top(16);
  content->set_margin_bottom(24);
  content->pack_start(*explorer_widgets::label(finding.gene, TextKind::title), Gtk::PACK_SHRINK);
  if (auto fullName = finding.field({"Full Gene Name"}))
    content->pack_start(*explorer_widgets::label(*fullName, TextKind::muted), Gtk::PACK_SHRINK);
  content->pack_start(*explorer_widgets::label(findingPositionLine(finding, *context.reference)),
                      Gtk::PACK_SHRINK);

  const auto inGene = findingsInGene(allFindings, finding.gene);
  // A lone SNP would lead to a list showing nothing more, so the button needs two. An empty
  // allFindings therefore gives no button.
  if (inGene.size() >= 2) {
    auto* all = Gtk::make_managed<Gtk::Button>("All " + std::to_string(inGene.size()) +
                                               " of your SNPs in " + finding.gene);
    ui::addClasses(*all, {"ov-outlined-button"});
    all->set_halign(Gtk::ALIGN_START);
    all->set_margin_top(8);
    // The click comes after this function has returned, so the context, the whole list and the
    // gene name are captured by copy. The pointers in inGene refer to the caller's vector and must
    // not be captured. The button pointer is valid in the handler because the button itself emits
    // the signal.
    all->signal_clicked().connect([all, context, allFindings, gene = finding.gene] {
      showGeneView(*all, context, allFindings, gene);
    });
    content->pack_start(*all, Gtk::PACK_SHRINK);
  }
  if (auto power = finding.field({"Super Power Name"})) {
    auto* chip = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    chip->pack_start(*Gtk::make_managed<ui::Icon>("bolt", 16, ui::palette::kTeal),
                     Gtk::PACK_SHRINK);
    chip->pack_start(*Gtk::make_managed<Gtk::Label>(*power), Gtk::PACK_SHRINK);
    chip->set_halign(Gtk::ALIGN_START);
    chip->set_margin_top(8);
    content->pack_start(*chip, Gtk::PACK_SHRINK);
  }
  auto* genotype = genotypeCard(finding);
  genotype->set_margin_top(10);
  content->pack_start(*genotype, Gtk::PACK_SHRINK);

  if (auto function = finding.field({"Gene Function", "Ability Explanation"})) {
    content->pack_start(*heading("What this gene does"), Gtk::PACK_SHRINK);
    content->pack_start(*explorer_widgets::label(*function), Gtk::PACK_SHRINK);
  }
  const auto het = finding.field({"Heterozygous Effect"});
  const auto hom = finding.field({"Homozygous Effect"});
  // The heading and the closing note appear once if either text exists.
  if (het || hom) {
    content->pack_start(*heading("What the report says about variant copies"), Gtk::PACK_SHRINK);
    // altCount is optional, and an empty one equals neither 1 nor 2, so without a count neither
    // box is highlighted. A count of 0 highlights none either.
    if (het)
      content->pack_start(*effectBox("One copy", *het, finding.altCount == 1), Gtk::PACK_SHRINK);
    if (hom)
      content->pack_start(*effectBox("Two copies", *hom, finding.altCount == 2), Gtk::PACK_SHRINK);
    content->pack_start(*explorer_widgets::label("Which allele counts as the variant for this "
                                                 "effect is worked out in the full report.",
                                                 TextKind::small),
                        Gtk::PACK_SHRINK);
  }
  if (auto helps = finding.field({"Non-Pharmaceutical Actions", "Supplements"})) {
    content->pack_start(*heading("What tends to help"), Gtk::PACK_SHRINK);
    auto* help = Gtk::make_managed<AlmanixAwareText>(context.almanix, *helps);
    help->set_name("finding-helps");
    content->pack_start(*help, Gtk::PACK_SHRINK);
  }
  // Only legacy rows get a section of their own here; the fields of the other sources are shown in
  // the sections above.
  for (const auto& [id, row] : finding.rows) {
    const GenomeReportSource& source = sourceFor(id);
    if (!source.isLegacy())
      continue;
    content->pack_start(*heading("In your " + source.label + " panel"), Gtk::PACK_SHRINK);
    content->pack_start(*legacySummary(row, finding, source.color), Gtk::PACK_SHRINK);
  }

  content->pack_start(*heading("The terms here"), Gtk::PACK_SHRINK);
  auto* terms = Gtk::make_managed<ui::WrapBox>(8, 8);
  // Uses the same band lookup as the position line, so the band term is offered exactly when a
  // band is shown there.
  for (const std::string& term :
       findingTerms(finding, findingBand(finding, *context.reference).has_value()))
    terms->add(*Gtk::make_managed<GenomeTermChip>(term, context.links));
  content->pack_start(*terms, Gtk::PACK_SHRINK);

  content->pack_start(*heading("Found in your reports"), Gtk::PACK_SHRINK);
  auto* reports = Gtk::make_managed<ui::WrapBox>(8, 8);
  // Unlike the panel sections, this covers legacy and other sources alike, one chip per row.
  for (const auto& [id, row] : finding.rows)
    reports->add(*makeReportChip(context, id));
  content->pack_start(*reports, Gtk::PACK_SHRINK);
  // GTK 3 widgets start hidden, so this must come after the last one is packed.
  content->show_all();
  return content;
}

}  // namespace

void showFindingSheet(Gtk::Widget& anchor, const ExplorerSheetContext& context,
                      const GenomeFinding& finding, const std::vector<GenomeFinding>& allFindings) {
  Gtk::Widget* content = sheetContent(context, finding, allFindings);
  // The choice depends on the width of the whole window, as the anchor may be just a small widget
  // inside it.
  const Gtk::Widget* top = anchor.get_toplevel();
  const int windowWidth = top ? top->get_allocated_width() : anchor.get_allocated_width();
  if (GenomeStyle::popupIsDialog(windowWidth)) {
    ui::DialogOptions options;
    options.maxWidth = 760;
    options.closeButton = true;
    // The content box brings its own margins, so padding here would double the gap; the bottom
    // sheet does the same.
    options.padding = 0;
    ui::showDialog(anchor, *content, options);
    // The content can have only one parent, so the dialog path must end here.
    return;
  }
  ui::SheetOptions options;
  options.extent = {0.40, 0.85, 0.95};
  options.padding = 0;
  ui::showBottomSheet(anchor, *content, options);
}

}  // namespace ov
