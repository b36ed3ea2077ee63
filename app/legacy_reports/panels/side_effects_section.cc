/*
 * Builds a whole report section in one constructor pass: a glance card, the caller's filter
 * controls, then a card per side effect. Rows are narrowed by population first, and the glance
 * figures come from that full set, while the search and the hiding of unreadable results affect
 * just the parts below it. Open cards get their study tiles from studyTile, which reads the same
 * rules for copies and risk that the summaries use. A toggle is only reported to the callback;
 * this code does not change a card after it has been built.
 */
#include "app/legacy_reports/panels/side_effects_section.h"

#include <algorithm>

#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/depression_view_parts.h"
#include "app/legacy_reports/panels/depression_view_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/panels/side_effect_logic.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};

}  // namespace

SideEffectsSection::SideEffectsSection(const LegacyReport& sideEffects, const ReportQuery& query,
                                       const desktop::Launcher& launcher,
                                       const std::optional<std::string>& population,
                                       bool hideUnreadable, Gtk::Widget& controls,
                                       const std::set<std::string>& opened, OnToggle onToggle)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), launcher_(launcher) {
  set_name("side-effects-section");
  const auto rows = forPopulation(findingsOf(sideEffects), population);
  std::vector<LegacyFinding> matching;
  for (const auto& row : rows) {
    if (query.matches(sideEffectSearchFields(row)))
      matching.push_back(row);
  }
  // The full set is summed up even during a search, because the headline and the flagged names
  // speak for the whole population: with 40 rows and 3 matches the headline still says 40.
  const auto all = summarizeBySideEffect(rows);
  // During a search the cards are summed up anew from the matching rows, so their counts, worst
  // risk and order can differ from those in `all`.
  auto cards = query.isEmpty() ? all : summarizeBySideEffect(matching);
  // This drops whole cards. Unreadable rows inside a card that stays are skipped further down,
  // when its tiles are built, but they remain in its counts.
  if (hideUnreadable)
    std::erase_if(cards, [](const auto& s) { return s.worst() == SideEffectRisk::noData; });
  const RiskCounts counts = riskCountsOf(rows);
  const std::vector<std::string> flagged = flaggedSideEffects(all);

  auto* glance = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  glance->pack_start(glanceCaption(), Gtk::PACK_SHRINK);
  glance->pack_start(reportLabel(std::to_string(rows.size()) + " published findings on " +
                                     std::to_string(all.size()) + " side effects.",
                                 {.size = 20, .weight = 600}),
                     Gtk::PACK_SHRINK);
  // One line covers both flagged risks, so it has the carrier status even when a named side
  // effect's worst risk is higher.
  if (flagged.empty())
    glance->pack_start(reportLabel("You carry none of the studied risk alleles that could be "
                                   "read from your data.",
                                   {.size = 14}),
                       Gtk::PACK_SHRINK);
  else
    glance->pack_start(
        statusLine(riskStatus(SideEffectRisk::carrier),
                   "You carry risk alleles linked to " + namesWithMore(flagged, 4) + "."),
        Gtk::PACK_SHRINK);
  const auto segments = sideEffectSegments(counts);
  glance->pack_start(*Gtk::manage(new SegmentedBar(segments, 14, glanceBarLabel(segments))),
                     Gtk::PACK_SHRINK);
  glance->pack_start(*Gtk::manage(new StatusLegend(segments, LegendDensity::full)),
                     Gtk::PACK_SHRINK);
  glance->pack_start(reportLabel("A risk allele raises the chance of a side effect in studies; it "
                                 "doesn't mean you will have it. Doses, other medicines and your "
                                 "health matter more.",
                                 kSlate12),
                     Gtk::PACK_SHRINK);
  auto* glanceCard = Gtk::manage(new ReportCard(*glance));
  glanceCard->set_name("side-effects-glance");
  pack_start(*glanceCard, Gtk::PACK_SHRINK);
  // Packing makes this section the parent of the controls. A GTK widget has one parent at a time,
  // so the block must not still sit in another container when it is passed in.
  pack_start(controls, Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle(
                 "Side effects", std::string("Grouped by side effect. Each study links a gene "
                                             "variant to a side effect of specific drugs. Tap one "
                                             "to see the studies and drugs."))),
             Gtk::PACK_SHRINK);
  // The number is that of the rows matching the query, taken before unreadable ones are hidden, so
  // it can be larger than the number of tiles below.
  if (!query.isEmpty()) {
    auto& line = reportLabel(
        sideEffectSearchLine(query, static_cast<std::int64_t>(matching.size())), kSlate13);
    line.set_name("side-effect-search-line");
    pack_start(line, Gtk::PACK_SHRINK);
  }
  for (const auto& summary : cards) {
    // drugs() returns a copy in order of first appearance. The sort compares bytes, so capitals
    // come before small letters.
    auto drugs = summary.drugs();
    std::sort(drugs.begin(), drugs.end());
    SummaryCardParts parts;
    parts.title = capitalFirst(summary.name());
    if (!drugs.empty())
      parts.subtitle = "With: " + joinTexts(drugs, ", ");
    parts.highlightSubtitle = true;
    parts.status = riskStatus(summary.worst());
    parts.segments = sideEffectSegments(summary.counts());
    parts.barLabel = cardBarLabel(summary.name(), parts.segments);
    // A search opens all cards so that the matches show without a tap; `opened` decides only when
    // the query is empty. It is looked up by the raw name, not by the capitalised title.
    parts.open = !query.isEmpty() || opened.contains(summary.name());
    // The callback, name and state are captured by value, since `summary` and `parts` are gone by
    // the time a tap comes. It passes the opposite of the state at building: a card built open
    // reports false.
    parts.onToggle = [onToggle, name = summary.name(), open = parts.open] {
      onToggle(name, !open);
    };
    // A closed card's tile list stays empty, so showing its studies takes a new section in which
    // the card is open.
    if (parts.open) {
      for (const auto& row : summary.findings()) {
        if (!hideUnreadable || sideEffectRisk(row) != SideEffectRisk::noData)
          parts.tiles.push_back(&studyTile(row, query));
      }
    }
    pack_start(summaryCard(parts, query), Gtk::PACK_SHRINK);
  }
}

// The returned box is managed, so the container it is packed into owns it and the caller has to
// pack it. Empty fields add no child, which avoids blank rows.
Gtk::Widget& SideEffectsSection::studyTile(const LegacyFinding& row, const ReportQuery& query) {
  auto* tile = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  tile->set_name("side-effect-study");
  tile->set_margin_start(16);
  tile->set_margin_end(16);
  tile->set_margin_top(6);
  tile->set_margin_bottom(10);
  FindingRowOptions options;
  // The pips count risk alleles, so they take the colour of the higher risk whatever this row's
  // own risk is; the badge further down shows that one. A row with no stored number and 2
  // response-allele copies has 0 here.
  options.copies = riskAlleleCopies(row);
  options.pipColor = riskStatus(SideEffectRisk::higher).color;
  options.alleleName = "risk allele";
  if (const std::string allele = row.field("riskAllele"); !allele.empty())
    options.genotypeSuffix = " · risk allele " + allele;
  tile->pack_start(*Gtk::manage(new FindingRow(row, query, options)), Gtk::PACK_SHRINK);
  auto* second =
      Gtk::manage(new ui::WrapBox(8, 4, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  second->add(*Gtk::manage(new StatusBadge(riskStatus(sideEffectRisk(row)))));
  for (const std::string& drug : drugsOf(row))
    second->add(reportTag(drug));
  // "Undefined" in the data is treated like an empty group, so it doesn't appear as a tag.
  if (const std::string group = row.field("ethnicGroup"); !group.empty() && group != "Undefined")
    second->add(reportTag("Studied in: " + group));
  tile->pack_start(*second, Gtk::PACK_SHRINK);
  if (const std::string highlight = row.field("publicationHighlight"); !highlight.empty())
    tile->pack_start(*Gtk::manage(new HighlightedText(highlight, query, {.size = 14})),
                     Gtk::PACK_SHRINK);
  if (const std::string citation = row.field("citation"); !citation.empty())
    tile->pack_start(*Gtk::manage(new CitationLink(citation, launcher_)), Gtk::PACK_SHRINK);
  return *tile;
}

}  // namespace ov
