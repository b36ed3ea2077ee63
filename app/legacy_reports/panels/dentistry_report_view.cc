/*
 * Builds the dentistry panel: an overview card, a chip that hides unread SNPs, and a folding card
 * for each area with SNPs that match the query. build() groups the report's rows anew and passes
 * the SNPs to overviewCard and areaCard, which calls snpCard for the SNPs of an open area. The
 * chip and the cards change the shared DentistryViewState through update(). Because build()
 * removes the old children first, it can run repeatedly on the same view.
 */
#include "app/legacy_reports/panels/dentistry_report_view.h"

#include "app/genome_explorer/genome_link_button.h"
#include "app/legacy_reports/panels/dentistry_texts.h"
#include "app/legacy_reports/panels/tug_of_war.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "app/legacy_reports/widgets/topic_card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};

// The legend line above the full tug of war.
Gtk::Widget& tugLegend() {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
  line->pack_start(
      *Gtk::manage(new ui::Icon("shield_outlined", 16, ui::Rgba::fromArgb(report_colors::green))),
      Gtk::PACK_SHRINK);
  line->pack_start(reportLabel("Protective", kSlate12), Gtk::PACK_SHRINK);
  // pack_end fills from the right edge inward, so the icon is packed before the label to stand
  // outermost.
  line->pack_end(
      *Gtk::manage(new ui::Icon("trending_up", 16, ui::Rgba::fromArgb(report_colors::red))),
      Gtk::PACK_SHRINK);
  line->pack_end(reportLabel("Risk", kSlate12), Gtk::PACK_SHRINK);
  return *line;
}

// Returns copies in the order of the report. areaCard points into this list, which lasts until
// that call is over.
std::vector<CariesSnp> snpsOfArea(const std::vector<CariesSnp>& snps, CariesGroup group) {
  std::vector<CariesSnp> area;
  for (const auto& snp : snps) {
    if (groupOf(snp.gene()) == group)
      area.push_back(snp);
  }
  return area;
}

}  // namespace

DentistryReportView::DentistryReportView(LegacyReport report, ReportQuery query,
                                         const desktop::Launcher& launcher,
                                         std::shared_ptr<DentistryViewState> state)
    : PanelView(launcher, std::move(state)), report_(std::move(report)), query_(std::move(query)) {
  // By now the base class holds the state, and the report and query are set, all of which build()
  // reads. Called from a constructor, build() runs this class's version even if a subclass
  // overrides it.
  set_name("dentistry-report-view");
  build();
}

void DentistryReportView::build() {
  // get_children() returns its own list, so removing children does not disturb the loop.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  // The SNPs live only for this call. The callbacks below therefore capture the view, the group
  // and the open flag, but no SNP.
  const auto snps = snpsOf(report_);
  pack_start(overviewCard(snps), Gtk::PACK_SHRINK);
  auto& chip = filterChip(kCariesHideChip, state_->hideNotInData, [this] {
    update([](DentistryViewState& s) { s.hideNotInData = !s.hideNotInData; });
  });
  chip.set_halign(Gtk::ALIGN_START);
  chip.set_name("dentistry-hide-chip");
  pack_start(chip, Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle(kCariesAreasTitle, kCariesAreasSubtitle)),
             Gtk::PACK_SHRINK);
  for (CariesGroup group : kCariesGroups) {
    // An area with nothing to show returns null and takes no place in the panel.
    if (Gtk::Widget* card = areaCard(group, snpsOfArea(snps, group)))
      pack_start(*card, Gtk::PACK_SHRINK);
  }
  pack_start(reportLabel(kCariesFootnote, kSlate12), Gtk::PACK_SHRINK);
  show_all();
}

// Counts all SNPs of the report, whatever the query or the chip says, so the overall result does
// not change while the user filters.
Gtk::Widget& DentistryReportView::overviewCard(const std::vector<CariesSnp>& snps) {
  const Balance balance = balanceOf(snps);
  auto& body = reportColumn(10);
  body.pack_start(reportOverline(kCariesOverline), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(cariesHeadline(balance), {.size = 20, .weight = 600}),
                  Gtk::PACK_SHRINK);
  auto* badge = Gtk::manage(new StatusBadge(cariesOverviewSpec(balance)));
  badge->set_halign(Gtk::ALIGN_START);
  body.pack_start(*badge, Gtk::PACK_SHRINK);
  auto& tug = reportColumn(4);
  tug.pack_start(tugLegend(), Gtk::PACK_SHRINK);
  tug.pack_start(*Gtk::manage(new TugOfWar(balance.protective, balance.risk, false)),
                 Gtk::PACK_SHRINK);
  body.pack_start(tug, Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(pullLine(balance), kSlate13), Gtk::PACK_SHRINK);
  // The bar, its spoken label and the legend share these segments, so their counts agree.
  const auto segments = effectSegments(snps);
  body.pack_start(*Gtk::manage(new SegmentedBar(segments, 14, effectSegmentsLabel(segments))),
                  Gtk::PACK_SHRINK);
  body.pack_start(*Gtk::manage(new StatusLegend(segments, LegendDensity::compact)),
                  Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("dentistry-overview");
  return *card;
}

// Returns null if the area has no SNPs or none matches the query. Otherwise the head describes the
// whole area and only the item list is filtered.
Gtk::Widget* DentistryReportView::areaCard(CariesGroup group, const std::vector<CariesSnp>& snps) {
  if (snps.empty())
    return nullptr;
  // These point into `snps`, which outlives them because the cards are built before this method
  // returns.
  std::vector<const CariesSnp*> listed;
  for (const auto& snp : snps) {
    if (query_.matches(dentistrySearchFields(snp)))
      listed.push_back(&snp);
  }
  if (listed.empty())
    return nullptr;
  // Runs after the empty check on purpose of order: an area whose three matching SNPs are all
  // unread keeps its card and its advice, only without items.
  std::erase_if(listed, [this](const CariesSnp* snp) {
    return state_->hideNotInData && snp->effect() == CariesEffect::notRead;
  });
  const GroupInfo& info = groupInfo(group);
  // Taken from all SNPs of the area and not from `listed`, so the pull, the count and the legend
  // stay the same under a search or the chip.
  const Balance balance = balanceOf(snps);
  TopicCardContent content;
  content.title = info.title;
  content.itemCount = snps.size();
  content.summary = info.summary;
  content.headParts = {Gtk::manage(new TugOfWar(balance.protective, balance.risk, true)),
                       Gtk::manage(new StatusLegend(effectSegments(snps), LegendDensity::compact))};
  content.takeHome = {{kCariesStudiesHeading, info.studies},
                      {kCariesMeaningHeading, info.meaning},
                      {kCariesDiscussHeading, info.discuss}};
  // A query opens the matching areas without writing to openAreas, so the areas the user opened
  // are still known once the query is empty.
  content.open = !query_.isEmpty() || state_->openAreas.contains(group);
  // A closed area gets no SNP cards, which saves building widgets that are not shown.
  if (content.open) {
    for (const CariesSnp* snp : listed)
      content.items.push_back(&snpCard(*snp));
  }
  // Copied out because `content` is gone by the time the user clicks; the callback needs the state
  // the card was drawn with.
  const bool open = content.open;
  auto& card = topicCard(content, [this, group, open] {
    update([group, open](DentistryViewState& s) {
      if (open)
        s.openAreas.erase(group);
      else
        s.openAreas.insert(group);
    });
  });
  card.set_name("dentistry-area");
  return &card;
}

Gtk::Widget& DentistryReportView::snpCard(const CariesSnp& snp) {
  auto& body = reportColumn(6);
  auto* line =
      Gtk::manage(new ui::WrapBox(10, 4, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  line->add(*Gtk::manage(new HighlightedText(snp.gene(), query_, {.size = 14, .weight = 600})));
  line->add(*Gtk::manage(new HighlightedText(snp.rsid(), query_, kSlate12)));
  line->add(*Gtk::manage(new GenomeLinkButton(snp.rsid(), snp.gene())));
  line->add(reportLabel(cariesGenotypeLine(snp), {.size = 12}));
  body.pack_start(*line, Gtk::PACK_SHRINK);
  // The label is passed separately because the look of an effect does not tell one copy from two.
  // A partial risk SNP keeps the red risk look but reads "One risk copy (smaller effect)".
  auto* badge = Gtk::manage(new StatusBadge(cariesEffectSpec(snp.effect()), cariesSnpLabel(snp)));
  badge->set_halign(Gtk::ALIGN_START);
  body.pack_start(*badge, Gtk::PACK_SHRINK);
  // Gene and genotype above come from the first row, but the study text may differ between rows,
  // so each row gets its own line.
  for (const auto& row : snp.rows()) {
    body.pack_start(
        *Gtk::manage(new HighlightedText(
            row.field("publicationHighlight") + dentistryDefinition(row), query_, {.size = 13})),
        Gtk::PACK_SHRINK);
  }
  // Links are collected over all rows together, so an address that two rows share appears once.
  for (const auto& address : linksOf(snp.rows()))
    body.pack_start(*Gtk::manage(new CitationLink(address, launcher_)), Gtk::PACK_SHRINK);
  body.set_name("dentistry-snp");
  ui::setWidgetCss(body, "border-top: 1px solid #E1E5E8; padding-top: 10px;");
  body.set_margin_start(16);
  body.set_margin_end(16);
  return body;
}

ReportViewBuilder dentistryReportViewBuilder(const desktop::Launcher& launcher) {
  return panelViewBuilder<DentistryReportView>(launcher);
}

}  // namespace ov
