/*
 * Supplies the building blocks shared by the critical report panels: the summary card, the bar
 * with its legend, the gene line of a variant, condition lines, link rows and the card frame. The
 * functions return widgets that have no parent yet, so the caller must pack each result once, and
 * its container then owns it. Nothing here keeps state; the query, launcher and task scope are
 * lent by the calling view.
 */
#include "app/legacy_reports/panels/critical_view_parts.h"

#include "app/genome_explorer/genome_link_button.h"
#include "app/legacy_reports/panels/critical_texts.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov::critical {

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};

}  // namespace

// Overline, headline and line come first, then the parts in the order given. The pointers are
// dereferenced, so none may be null.
Gtk::Widget& summaryCard(const std::string& name, const std::string& overline,
                         const std::string& headline, const std::string& line,
                         const std::vector<Gtk::Widget*>& parts) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  column->pack_start(reportOverline(overline), Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(headline, {.size = 20, .weight = 600}), Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(line, {.size = 14, .color = report_colors::slate}),
                     Gtk::PACK_SHRINK);
  for (Gtk::Widget* part : parts)
    column->pack_start(*part, Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(*column, 16));
  card->set_name(name);
  return *card;
}

// Bar and legend get the same segments, so the two describe the same counts. The bar comes first
// in the result.
std::vector<Gtk::Widget*> barWithLegend(const std::vector<BarSegment>& segments) {
  return {Gtk::manage(new SegmentedBar(segments, 14, segmentsLabel(segments))),
          Gtk::manage(new StatusLegend(segments, LegendDensity::compact))};
}

// Makes a callout for each call, since a GTK widget can have only one parent.
Gtk::Widget& confirmCallout() {
  auto& callout = reportCallout(kConfirmText, "warning");
  callout.set_name("critical-confirm");
  return callout;
}

Gtk::Widget& smallGrey(const std::string& text) {
  return reportLabel(text, kSlate12);
}

Gtk::Widget& variantTitle(const LegacyFinding& row, const ReportQuery& query) {
  return *Gtk::manage(
      new HighlightedText(row.field("condition"), query, {.size = 16, .weight = 600}));
}

Gtk::Widget& variantLine(const LegacyFinding& row, const ReportQuery& query,
                         const VariantHead& head) {
  auto* line =
      Gtk::manage(new ui::WrapBox(8, 2, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  line->set_name("critical-variant-line");
  line->add(*Gtk::manage(new HighlightedText(row.gene, query, {.size = 14, .weight = 600})));
  if (!head.variantName.empty())
    line->add(reportLabel(head.variantName, {.size = 14, .weight = 600}));
  line->add(*Gtk::manage(new HighlightedText(head.rsidText, query, kSlate12)));
  // The link uses row.rsid and not head.rsidText, which is wording for display and may differ from
  // the plain id.
  line->add(*Gtk::manage(new GenomeLinkButton(row.rsid, row.gene, GenomeLinkForm::compact)));
  if (head.showPips)
    line->add(
        *Gtk::manage(new AllelePips(head.copies, head.pipTotal, head.color, "variant allele")));
  line->add(reportLabel(head.genotypeText, {.size = 13}));
  return *line;
}

Gtk::Widget& conditionLine(const std::string& icon, std::uint32_t color, const std::string& name,
                           const std::string& line, const ReportQuery& query, Gtk::Widget* below) {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  auto* picture = Gtk::manage(new ui::Icon(icon, 20, statusInk(color)));
  picture->set_valign(Gtk::ALIGN_START);
  row->pack_start(*picture, Gtk::PACK_SHRINK);
  auto* texts = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  texts->pack_start(*Gtk::manage(new HighlightedText(name, query, {.size = 14, .weight = 600})),
                    Gtk::PACK_SHRINK);
  texts->pack_start(smallGrey(line), Gtk::PACK_SHRINK);
  // Packed into the text column, so that it lines up with the name and not with the icon.
  if (below != nullptr)
    texts->pack_start(*below, Gtk::PACK_SHRINK);
  // Only the text column expands: the icon keeps its size and the texts get the remaining width.
  row->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  return spacedCard(*row, 12, 6, "critical-condition-line");
}

// Buttons keep the order of links. An empty list still gives a row, so callers with optional links
// test for that first.
Gtk::Widget& linkRow(const std::vector<std::pair<std::string, std::string>>& links,
                     const desktop::Launcher& launcher, async::TaskScope& scope) {
  auto* row = Gtk::manage(new ui::WrapBox(4, 2));
  row->set_name("critical-links");
  for (const auto& [label, url] : links)
    row->add(browserLinkButton(label, url, launcher, scope));
  return *row;
}

Gtk::Widget& spacedCard(Gtk::Widget& content, int inset, int below, const std::string& name) {
  auto* card = Gtk::manage(new ReportCard(content, inset));
  card->set_name(name);
  card->set_margin_bottom(below);
  return *card;
}

}  // namespace ov::critical
