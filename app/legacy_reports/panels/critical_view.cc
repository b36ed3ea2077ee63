/*
 * Builds two critical genetics panels, one for the basic report and one for whole-genome data. The
 * basic one groups locations into folding condition cards; the whole-genome one lists detected
 * variants as cards and then the conditions checked, one line each. In both, the constructor
 * stores its inputs and calls build, which clears the box and draws everything from the report,
 * the query and the shared state_. Summary figures are taken from the unfiltered rows, and the
 * query only affects what is listed below them. Taps change state_ through update.
 */
#include "app/legacy_reports/panels/critical_view.h"

#include <gtkmm/separator.h>

#include "app/legacy_reports/panels/critical_texts.h"
#include "app/legacy_reports/panels/critical_view_parts.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "platform/text/trim.h"
#include "ui/discard_child.h"
#include "ui/wrap_box.h"

namespace ov {

using namespace critical;

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};

Gtk::Box& column(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing));
}

// Aligned to the start so that a vertical box does not stretch the badge to its full width. An
// absent label is passed on as such to StatusBadge.
Gtk::Widget& badge(const StatusSpec& spec, const std::optional<std::string>& label = {}) {
  auto* b = Gtk::manage(new StatusBadge(spec, label));
  b->set_halign(Gtk::ALIGN_START);
  return *b;
}

void clear(Gtk::Box& box) {
  for (Gtk::Widget* child : box.get_children())
    ui::discardChild(box, *child);
}

}  // namespace

// PanelView takes the shared state first, then report_ and query_ are filled, and only then does
// the body call build, which reads all three.
CriticalBasicReportView::CriticalBasicReportView(LegacyReport report, ReportQuery query,
                                                 const desktop::Launcher& launcher,
                                                 std::shared_ptr<CriticalBasicViewState> state)
    : PanelView(launcher, std::move(state)), report_(std::move(report)), query_(std::move(query)) {
  set_name("critical-basic-view");
  build();
}

void CriticalBasicReportView::build() {
  clear(*this);
  const auto conditions = conditionsOf(report_);
  const std::vector<LegacyFinding> rows(report_.allFindings().begin(), report_.allFindings().end());
  // Counts conditions, not locations: a condition with this status adds 1 however many rows it
  // has, while total below counts each row.
  const auto rare = std::count_if(conditions.begin(), conditions.end(), [](const auto& c) {
    return c.status() == ConditionStatus::rareVariant;
  });
  const auto total = static_cast<std::int64_t>(rows.size());
  auto parts = barWithLegend(snpSegments(rows));
  parts.push_back(&smallGrey(kBasicFootnote));
  pack_start(summaryCard("critical-summary", "CRITICAL GENETICS", basicHeadline(rare, total),
                         basicCoverageLine(total, distinctGenes(rows),
                                           static_cast<std::int64_t>(conditions.size())),
                         parts),
             Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle("Conditions")), Gtk::PACK_SHRINK);
  for (const auto& condition : conditions) {
    const auto& r = condition.rows();
    // One matching row lists the whole condition, with its other rows too: a hit in 1 of 3
    // locations gives a card for all 3. An empty query lists every condition.
    const bool listed = query_.isEmpty() || std::any_of(r.begin(), r.end(), [this](const auto& x) {
                          return query_.matches(criticalSearchFields(x));
                        });
    if (listed)
      pack_start(conditionCard(condition), Gtk::PACK_SHRINK);
  }
  show_all();
}

Gtk::Widget& CriticalBasicReportView::conditionCard(const CriticalCondition& condition) {
  const std::string& name = condition.condition();
  // A query opens each listed card, so the matching rows can be seen without a tap. This leaves
  // state_ unchanged; with an empty query state_ alone decides.
  const bool open = !query_.isEmpty() || state_->expanded.contains(name);
  auto& titles = column(6);
  titles.pack_start(*Gtk::manage(new HighlightedText(name, query_, {.size = 16, .weight = 600})),
                    Gtk::PACK_SHRINK);
  titles.pack_start(smallGrey(conditionReadLine(condition)), Gtk::PACK_SHRINK);
  titles.pack_start(badge(conditionStatusSpec(condition.status())), Gtk::PACK_SHRINK);
  auto& head = foldingHead(titles, open);

  std::vector<Gtk::Widget*> rows;
  // The rows are built only for an open card; a closed one hands foldingCard an empty list.
  if (open) {
    auto& inner = column(12);
    inner.set_margin_start(16);
    inner.set_margin_end(16);
    inner.set_margin_bottom(14);
    if (condition.status() == ConditionStatus::rareVariant)
      inner.pack_start(confirmCallout(), Gtk::PACK_SHRINK);
    if (const auto reading = conditionHfeReading(condition)) {
      auto& hfe = reportCallout(*reading, "bloodtype_outlined");
      hfe.set_name("critical-hfe");
      inner.pack_start(hfe, Gtk::PACK_SHRINK);
    }
    for (const auto& row : condition.rows())
      inner.pack_start(snpRow(row), Gtk::PACK_SHRINK);
    rows.push_back(&inner);
  }
  auto& card = foldingCard(
      head, name, open,
      [this, name, open] {
        // name and open are copied into the handler, since condition belongs to a list local to
        // build that no longer exists at tap time.
        update([name, open](CriticalBasicViewState& s) { flipOpen(s.expanded, name, open); });
      },
      rows);
  card.set_name("critical-condition");
  card.set_margin_bottom(8);
  return card;
}

Gtk::Widget& CriticalBasicReportView::snpRow(const LegacyFinding& row) {
  const auto copies = variantCopies(row);
  const bool hemi = isHemizygous(row);
  const StatusSpec& spec = snpStatusSpec(snpStatus(row));
  auto& box = column(4);
  box.set_name("critical-snp");
  auto* line =
      Gtk::manage(new ui::WrapBox(8, 2, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  line->add(*Gtk::manage(new HighlightedText(std::string(text::trim(row.gene)) + " ", query_,
                                             {.size = 14, .weight = 600})));
  line->add(*Gtk::manage(new HighlightedText(findingRsidText(row), query_, kSlate12)));
  // Optional, like the frequency, commentary and sources below: a missing value adds no widget, so
  // no blank gap is left.
  if (const std::string phenotype = row.field("phenotype"); !phenotype.empty())
    line->add(smallGrey(phenotype));
  // An unknown copy count stays absent instead of turning into 0, which would claim that no
  // variant allele was read.
  std::optional<std::int64_t> pipCopies;
  if (copies)
    pipCopies = *copies;
  // A hemizygous row has room for one copy, the others for two, so a single copy reads as 1 of 1
  // or as 1 of 2.
  line->add(*Gtk::manage(new AllelePips(pipCopies, hemi ? 1 : 2, spec.color, "variant allele")));
  line->add(badge(spec));
  box.pack_start(*line, Gtk::PACK_SHRINK);
  box.pack_start(reportLabel(basicGenotypeLine(row), {.size = 13}), Gtk::PACK_SHRINK);
  if (const auto frequency = frequencyLine(row))
    box.pack_start(smallGrey(*frequency), Gtk::PACK_SHRINK);
  if (const std::string commentary = row.field("commentary"); !commentary.empty())
    box.pack_start(*Gtk::manage(new HighlightedText(commentary, query_, {.size = 13})),
                   Gtk::PACK_SHRINK);
  const auto sources = sourceAddresses(row);
  if (!sources.empty()) {
    std::vector<std::pair<std::string, std::string>> links;
    // Labels count from 1 while the index starts at 0, so sources[0] becomes "Source 1".
    for (std::size_t i = 0; i < sources.size(); ++i)
      links.emplace_back("Source " + std::to_string(i + 1), sources[i]);
    box.pack_start(linkRow(links, launcher_, scope_), Gtk::PACK_SHRINK);
  }
  box.pack_start(*Gtk::manage(new Gtk::Separator()), Gtk::PACK_SHRINK);
  return box;
}

CriticalWgsReportView::CriticalWgsReportView(LegacyReport report, ReportQuery query,
                                             const desktop::Launcher& launcher,
                                             PubmedAddress pubmed,
                                             std::shared_ptr<CriticalWgsViewState> state)
    : PanelView(launcher, std::move(state)),
      report_(std::move(report)),
      query_(std::move(query)),
      pubmed_(std::move(pubmed)) {
  set_name("critical-wgs-view");
  build();
}

void CriticalWgsReportView::build() {
  clear(*this);
  const auto rows = wgsDetected(report_);
  const auto conditions = wgsConditionsOf(report_);
  // The headline and the confirm callout both depend on this one number, so they cannot disagree:
  // 0 pathogenic rows means no callout even when other variants were found.
  const std::int64_t pathogenic = pathogenicRows(rows);
  std::vector<Gtk::Widget*> parts;
  if (!rows.empty()) {
    parts.push_back(&smallGrey("Variants found, by ClinVar classification"));
    // The bar and legend are appended rather than assigned to parts, which keeps the caption in
    // front of them.
    for (Gtk::Widget* part : barWithLegend(clinVarSegments(rows)))
      parts.push_back(part);
  }
  if (pathogenic > 0)
    parts.push_back(&confirmCallout());
  parts.push_back(&smallGrey(wgsFootnote(wgsTotal(report_, "notAssessed"))));
  pack_start(
      summaryCard("critical-summary", "CRITICAL GENETICS · WHOLE GENOME", wgsHeadline(pathogenic),
                  wgsCoverageLine(wgsTotal(report_, "locations"),
                                  static_cast<std::int64_t>(conditions.size()),
                                  static_cast<std::int64_t>(rows.size())),
                  parts),
      Gtk::PACK_SHRINK);

  pack_start(*Gtk::manage(new ReportSectionTitle("Variants found")), Gtk::PACK_SHRINK);
  std::vector<LegacyFinding> listed;
  for (const auto& row : rows) {
    if (query_.isEmpty() || query_.matches(wgsSearchFields(row)))
      listed.push_back(row);
  }
  // Also reached when variants exist but none of them matches the query.
  if (listed.empty())
    pack_start(smallGrey("None."), Gtk::PACK_SHRINK);
  // Ordering comes after filtering and takes over listed, which must not be read after this line.
  for (const auto& row : byClinVarClass(std::move(listed)))
    pack_start(variantCard(row), Gtk::PACK_SHRINK);

  pack_start(*Gtk::manage(new ReportSectionTitle("All conditions checked")), Gtk::PACK_SHRINK);
  auto& chip = filterChip("Only conditions with a variant", state_->onlyWithVariant, [this] {
    update([](CriticalWgsViewState& s) { s.onlyWithVariant = !s.onlyWithVariant; });
  });
  chip.set_halign(Gtk::ALIGN_START);
  chip.set_name("critical-only-chip");
  pack_start(chip, Gtk::PACK_SHRINK);
  for (const auto& condition : conditions) {
    std::vector<std::string> fields{condition.condition};
    fields.insert(fields.end(), condition.genes.begin(), condition.genes.end());
    // The query and the chip are separate tests and a condition must pass both. The query looks at
    // the condition's name and at its genes.
    if (!query_.isEmpty() && !query_.matches(fields))
      continue;
    if (state_->onlyWithVariant && condition.detected <= 0)
      continue;
    // A count of 0 gives the green check, 1 or more the amber report icon. The chip's test above
    // draws the same border, so with the chip on no green lines remain.
    const bool none = condition.detected < 1;
    pack_start(conditionLine(none ? "check_circle_outline" : "report_outlined",
                             none ? report_colors::green : report_colors::amber,
                             condition.condition, wgsConditionLine(condition), query_),
               Gtk::PACK_SHRINK);
  }
  show_all();
}

Gtk::Widget& CriticalWgsReportView::variantCard(const LegacyFinding& row) {
  const ClinVarClass cls = clinVarClass(row.field("pathogenicity"));
  const StatusSpec& spec = clinVarSpec(cls);
  VariantHead head;
  head.rsidText = wgsRsidText(row);
  if (const auto copies = variantCopies(row))
    head.copies = *copies;
  head.pipTotal = isHemizygous(row) ? 1 : 2;
  head.color = spec.color;
  head.genotypeText = wgsGenotypeLine(row);
  auto& box = column(8);
  box.pack_start(variantTitle(row, query_), Gtk::PACK_SHRINK);
  box.pack_start(variantLine(row, query_, head), Gtk::PACK_SHRINK);
  // The look comes from the ClinVar class, but the label keeps the row's own wording, so
  // differences within a class stay visible.
  box.pack_start(badge(spec, "ClinVar: " + row.field("pathogenicity")), Gtk::PACK_SHRINK);
  if (const auto inheritance = inheritanceLine(row))
    box.pack_start(smallGrey(*inheritance), Gtk::PACK_SHRINK);
  if (showsCarrierSentence(row))
    box.pack_start(reportLabel(kCarrierSentence, {.size = 13}), Gtk::PACK_SHRINK);
  if (const std::string research = row.field("researchText"); !research.empty())
    box.pack_start(reportLabel(research, {.size = 13}), Gtk::PACK_SHRINK);
  std::vector<std::pair<std::string, std::string>> links;
  if (const auto book = geneReviewsAddress(row))
    links.emplace_back("GeneReviews", *book);
  // Each PMID needs pubmed_ to become an address; without it the variant keeps only its
  // GeneReviews link, if there is one.
  for (const auto& pmid : pubmedIds(row)) {
    if (pubmed_)
      links.emplace_back("PMID " + pmid, pubmed_(pmid));
  }
  // An empty link row would still take up the box's spacing, so none is added without links.
  if (!links.empty())
    box.pack_start(linkRow(links, launcher_, scope_), Gtk::PACK_SHRINK);
  return spacedCard(box, 16, 8, "critical-variant");
}

ReportViewBuilder criticalBasicReportViewBuilder(const desktop::Launcher& launcher) {
  return panelViewBuilder<CriticalBasicReportView>(launcher);
}

// pubmed is forwarded as the extra constructor argument between launcher and state, the place
// where CriticalWgsReportView expects it.
ReportViewBuilder criticalWgsReportViewBuilder(const desktop::Launcher& launcher,
                                               PubmedAddress pubmed) {
  return panelViewBuilder<CriticalWgsReportView>(launcher, std::move(pubmed));
}

}  // namespace ov
