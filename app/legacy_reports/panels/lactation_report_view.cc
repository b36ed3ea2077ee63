/*
 * Builds the lactation panel as a column of GTK widgets: a milk-group card, highlight cards, a
 * filter chip and a card per topic. build() recomputes the calls from the stored report and lays
 * everything out from the query and the shared view state. Clicks do not touch widgets directly;
 * they hand a change of that state to update(). Parts that depend on the available width are made
 * in WidthBuilder callbacks, which hold copies or long-lived pointers instead of references to
 * build()'s locals. Widgets are created with Gtk::manage, so the container they are packed into
 * owns them.
 */
#include "app/legacy_reports/panels/lactation_report_view.h"

#include <gtkmm/grid.h>

#include "app/legacy_reports/panels/lactation_texts.h"
#include "app/legacy_reports/panels/milk_group_grid.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "app/legacy_reports/widgets/topic_card.h"
#include "platform/text/ascii_case.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/width_builder.h"
#include "ui/wrap_box.h"

namespace ov {

using namespace lactation;

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};
const ReportTextStyle kBody13{.size = 13};
const ReportTextStyle kHeading14{.size = 14, .weight = 600};

// Boundaries handed to WidthBuilder. Width class 1 puts the status tiles beside the milk grid in
// the first case and gives the highlights a second column in the other.
constexpr double kTilesBesideGrid = 620;
constexpr double kTwoHighlightColumns = 720;
constexpr int kHighlightGap = 12;

// The colour goes through statusInk before it reaches the icon, so callers pass the plain status
// colour. The icon is aligned to the top and stays level with the first line when the content
// wraps.
Gtk::Widget& iconLine(const std::string& icon, std::uint32_t color, Gtk::Widget& content,
                      int size = 20) {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto* image = Gtk::manage(new ui::Icon(icon, size, statusInk(color)));
  image->set_valign(Gtk::ALIGN_START);
  line->pack_start(*image, Gtk::PACK_SHRINK);
  line->pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  return *line;
}

Gtk::Widget& maleNote() {
  auto& text = reportLabel(kLactationMaleNote, kBody13);
  auto* card = Gtk::manage(new ReportCard(iconLine("info_outline", report_colors::teal, text)));
  card->set_name("lactation-male-note");
  return *card;
}

// A template because the secretor and Lewis calls differ only in their status type. The caller
// picks the spec, since the mapping from status to badge depends on that type.
template <class Status>
Gtk::Widget& statusTile(const std::string& label, const StatusCall<Status>& call,
                        const StatusSpec& spec) {
  auto& tile = reportColumn(6);
  tile.set_name("lactation-status-tile");
  tile.pack_start(reportLabel(label, {.size = 12, .weight = 600, .color = report_colors::slate}),
                  Gtk::PACK_SHRINK);
  auto* badges = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  badges->pack_start(*Gtk::manage(new StatusBadge(spec)), Gtk::PACK_SHRINK);
  // Marks a call that rests on incomplete markers, next to the badge so that the status itself is
  // not read as certain.
  if (call.estimated) {
    auto& estimated = reportLabel("estimated", kSlate12);
    ui::setWidgetCss(estimated, "font-style: italic;");
    estimated.set_valign(Gtk::ALIGN_CENTER);
    badges->pack_start(estimated, Gtk::PACK_SHRINK);
  }
  tile.pack_start(*badges, Gtk::PACK_SHRINK);
  tile.pack_start(reportLabel(call.explanation, kBody13), Gtk::PACK_SHRINK);
  ui::setWidgetCss(tile,
                   "background-color: #F7FAFA; border: 1px solid #E1E5E8; border-radius: 10px; "
                   "padding: 12px;");
  return tile;
}

Gtk::Widget& bulletBlock(const std::string& heading, const std::vector<std::string>& texts) {
  auto& block = reportColumn(4);
  block.pack_start(reportLabel(heading, kHeading14), Gtk::PACK_SHRINK);
  for (const auto& text : texts)
    block.pack_start(reportBullet(text), Gtk::PACK_SHRINK);
  return block;
}

Gtk::Widget& highlightCard(const LactationHighlight& highlight) {
  auto& body = reportColumn(8);
  body.pack_start(iconLine(highlight.icon, report_colors::teal,
                           reportOverline(text::asciiUpperCase(highlight.title)), 18),
                  Gtk::PACK_SHRINK);
  // The icon and colour come from the same spec as the badge in findingCard, so a copy status
  // looks alike in a highlight and in a finding.
  const StatusSpec& look = copyStatusSpec(highlight.look);
  body.pack_start(
      iconLine(look.icon, look.color, reportLabel(highlight.headline, {.size = 15, .weight = 600})),
      Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(highlight.text, kSlate13), Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("lactation-highlight");
  return *card;
}

}  // namespace

LactationReportView::LactationReportView(LegacyReport report, ReportQuery query,
                                         const desktop::Launcher& launcher, StudyLinkOf studyLink,
                                         std::shared_ptr<LactationViewState> state)
    : PanelView(launcher, std::move(state)),
      report_(std::move(report)),
      query_(std::move(query)),
      studyLink_(std::move(studyLink)) {
  // build() runs last because it reads the stored report, query and study link as well as the
  // state that was moved into the base class.
  set_name("lactation-report-view");
  build();
}

// Starts from an empty container, so it can run again after a state change without leaving old
// widgets behind. The calls are derived afresh from the report, which means the view keeps no
// cached results that could go stale.
void LactationReportView::build() {
  // get_children() returns a separate vector, so discarding children does not disturb the loop.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  const LactationRows rows = lactationRows(report_);
  const SecretorCall secretor = secretorStatus(rows);
  const LewisCall lewis = lewisStatus(rows);
  // Points into the static milk-group table or is null, so the callbacks below may keep it after
  // this function returns.
  const MilkGroup* own = milkGroupFor(secretor, lewis);
  // An empty optional is not equal to one holding "M", so a report without a gender shows no note.
  if (report_.gender() == std::optional<std::string>("M"))
    pack_start(maleNote(), Gtk::PACK_SHRINK);
  pack_start(milkGroupCard(secretor, lewis, own), Gtk::PACK_SHRINK);
  pack_start(highlights(rows), Gtk::PACK_SHRINK);
  auto& chip = filterChip(kLactationHideChip, state_->hideUntested, [this] {
    update([](LactationViewState& s) { s.hideUntested = !s.hideUntested; });
  });
  chip.set_halign(Gtk::ALIGN_START);
  chip.set_name("lactation-hide-chip");
  pack_start(chip, Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle(
                 kLactationTopicsTitle,
                 std::string("Tap a topic to see each gene, your genotype and the study behind "
                             "it."))),
             Gtk::PACK_SHRINK);
  if (!query_.isEmpty()) {
    auto& summary = reportLabel(lactationSearchSummary(rows, query_), kSlate13);
    summary.set_name("lactation-search-summary");
    pack_start(summary, Gtk::PACK_SHRINK);
  }
  // Follows the declared topic order. A null result means the topic has no rows or none that match
  // the search, and it leaves no gap.
  for (LactationTopic topic : kLactationTopics) {
    if (Gtk::Widget* card = topicCard(topic, rows))
      pack_start(*card, Gtk::PACK_SHRINK);
  }
  // GTK 3 widgets start hidden, so the new tree has to be shown explicitly.
  show_all();
}

// The callback belongs to a widget that outlives build(), so it captures both calls by value.
// `own` may be captured as a pointer because it refers to the static table.
Gtk::Widget& LactationReportView::milkGroupCard(const SecretorCall& secretor,
                                                const LewisCall& lewis, const MilkGroup* own) {
  auto* card = Gtk::manage(
      new ui::WidthBuilder({kTilesBesideGrid}, ui::Boundary::atLeast,
                           [this, secretor, lewis, own](int widthClass, int) -> Gtk::Widget* {
                             return &milkGroupCardOf(secretor, lewis, own, widthClass == 1);
                           }));
  card->set_name("lactation-milk-group");
  return *card;
}

Gtk::Widget& LactationReportView::milkGroupCardOf(const SecretorCall& secretor,
                                                  const LewisCall& lewis, const MilkGroup* own,
                                                  bool tilesBeside) {
  // A group picked by the user comes first, then the person's own group, then group 1. With own
  // group 2 and a selection of 3 the details show 3; with neither they show 1.
  const int shownNumber = state_->selectedGroup.value_or(own != nullptr ? own->number : 1);
  auto& body = reportColumn(12);
  body.pack_start(reportOverline(kMilkGroupOverline), Gtk::PACK_SHRINK);
  auto& heading = reportLabel(milkGroupHeading(own), {.size = 20, .weight = 600});
  heading.set_name("lactation-group-heading");
  body.pack_start(heading, Gtk::PACK_SHRINK);
  if (own != nullptr)
    body.pack_start(reportLabel(own->summary, kSlate13), Gtk::PACK_SHRINK);
  auto* grid =
      Gtk::manage(new MilkGroupGrid(own, shownNumber, [this, own](int n) { selectGroup(n, own); }));
  auto& tiles = reportColumn(10);
  tiles.pack_start(statusTile(kSecretorTileLabel, secretor, secretorSpec(secretor.status)),
                   Gtk::PACK_SHRINK);
  tiles.pack_start(statusTile(kLewisTileLabel, lewis, lewisSpec(lewis.status)), Gtk::PACK_SHRINK);
  Gtk::Box* gridAndTiles = nullptr;
  // Beside the tiles, the grid gets a fixed width and its natural height (-1), and the tiles take
  // the remaining width. In the narrow layout the two are stacked in a column.
  if (tilesBeside) {
    gridAndTiles = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 16));
    grid->set_size_request(static_cast<int>(kMilkGridWideWidth), -1);
    grid->set_valign(Gtk::ALIGN_START);
    gridAndTiles->pack_start(*grid, Gtk::PACK_SHRINK);
    gridAndTiles->pack_start(tiles, Gtk::PACK_EXPAND_WIDGET);
    gridAndTiles->set_name("lactation-grid-beside");
  } else {
    gridAndTiles = &reportColumn(12);
    gridAndTiles->pack_start(*grid, Gtk::PACK_SHRINK);
    gridAndTiles->pack_start(tiles, Gtk::PACK_SHRINK);
    gridAndTiles->set_name("lactation-grid-above");
  }
  body.pack_start(*gridAndTiles, Gtk::PACK_SHRINK);
  body.pack_start(groupDetails(milkGroupNumber(shownNumber), own), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(kMilkGroupFootnote, kSlate12), Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  // The card is made inside a callback, so it is shown here and does not rely on the show_all() at
  // the end of build().
  card->show_all();
  return *card;
}

// Describes the group being viewed, which need not be the person's own. The way back appears only
// when an own group is known and a different one is shown: own 2 and shown 4 gives "Back to group
// 2".
Gtk::Widget& LactationReportView::groupDetails(const MilkGroup& shown, const MilkGroup* own) {
  const bool yours = own != nullptr && own->number == shown.number;
  auto& box = reportColumn(10);
  box.set_name("lactation-group-details");
  box.pack_start(reportLabel(groupDetailsHeading(shown, yours), {.size = 16, .weight = 600}),
                 Gtk::PACK_SHRINK);
  if (own != nullptr && !yours) {
    auto* back = Gtk::manage(new Gtk::Button("Back to group " + std::to_string(own->number)));
    back->set_relief(Gtk::RELIEF_NONE);
    back->set_halign(Gtk::ALIGN_START);
    back->set_name("lactation-back-to-group");
    ui::setWidgetCss(*back, "color: #008080; font-weight: 600;");
    // Clearing the selection is enough, because milkGroupCardOf then falls back on the own group.
    back->signal_clicked().connect(
        [this] { update([](LactationViewState& s) { s.selectedGroup.reset(); }); });
    box.pack_start(*back, Gtk::PACK_SHRINK);
  }
  box.pack_start(
      reportLabel(prevalenceLine(shown, " Tap a box in the grid to compare groups."), kSlate13),
      Gtk::PACK_SHRINK);
  box.pack_start(bulletBlock(kInTheMilkHeading, shown.inTheMilk), Gtk::PACK_SHRINK);
  auto& studies = reportColumn(6);
  studies.pack_start(reportLabel(kStudiesHeading, kHeading14), Gtk::PACK_SHRINK);
  for (const auto& study : shown.studies) {
    auto& note = reportColumn(2);
    note.pack_start(reportLabel(study.text, kBody13), Gtk::PACK_SHRINK);
    // Turns the study's source and id into an address at this point. studyLink_ must hold a
    // callable, since calling an empty std::function throws.
    note.pack_start(*Gtk::manage(new CitationLink(studyLink_(study), launcher_)), Gtk::PACK_SHRINK);
    auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
    auto& dot = reportLabel("\u2022", kSlate13);
    dot.set_valign(Gtk::ALIGN_START);
    line->pack_start(dot, Gtk::PACK_SHRINK);
    line->pack_start(note, Gtk::PACK_EXPAND_WIDGET);
    studies.pack_start(*line, Gtk::PACK_SHRINK);
  }
  box.pack_start(studies, Gtk::PACK_SHRINK);
  box.pack_start(bulletBlock(kDiscussHeading, shown.toDiscuss), Gtk::PACK_SHRINK);
  ui::setWidgetCss(box,
                   "background-color: #F7FAFA; border: 1px solid #E1E5E8; border-radius: 10px; "
                   "padding: 14px;");
  return box;
}

// Choosing the own group clears the selection instead of storing its number, so an empty state
// means the own group is shown. With own group 2, picking 2 resets the state and picking 3 stores
// 3. Without an own group the chosen number is stored, 1 included.
void LactationReportView::selectGroup(int number, const MilkGroup* own) {
  const bool isOwn = own != nullptr && own->number == number;
  update([number, isOwn](LactationViewState& s) {
    if (isOwn)
      s.selectedGroup.reset();
    else
      s.selectedGroup = number;
  });
}

// The highlights are worked out once and copied into the callback, so a change of width lays out
// the same cards without needing `rows` again.
Gtk::Widget& LactationReportView::highlights(const LactationRows& rows) {
  const auto cards = lactationHighlights(rows);
  auto* grid = Gtk::manage(new ui::WidthBuilder(
      {kTwoHighlightColumns}, ui::Boundary::atLeast, [cards](int widthClass, int) -> Gtk::Widget* {
        // Equal columns 12 apart: each card is (width - 12 * (columns - 1)) / columns wide.
        const int columns = widthClass + 1;
        auto* tiles = Gtk::manage(new Gtk::Grid());
        tiles->set_column_homogeneous(true);
        tiles->set_column_spacing(kHighlightGap);
        tiles->set_row_spacing(kHighlightGap);
        tiles->set_name(columns == 2 ? "lactation-highlights-two" : "lactation-highlights-one");
        for (std::size_t i = 0; i < cards.size(); ++i) {
          // Fills the grid row by row: with two columns the card at index 3 lands in column 1, row
          // 1, and with one column in column 0, row 3.
          tiles->attach(highlightCard(cards[i]), static_cast<int>(i) % columns,
                        static_cast<int>(i) / columns);
        }
        tiles->show_all();
        return tiles;
      }));
  grid->set_name("lactation-highlights");
  return *grid;
}

// Returns null when the topic has no rows or when the search matches none of them. The steps are
// ordered on purpose: the bar is counted first, then the search applies, then the filter for
// untested rows.
Gtk::Widget* LactationReportView::topicCard(LactationTopic topic, const LactationRows& rows) {
  LactationRows topicRows;
  for (const auto& row : rows) {
    if (topicOf(row) == topic)
      topicRows.push_back(row);
  }
  if (topicRows.empty())
    return nullptr;
  // Taken from the full set of topic rows, so the bar and legend keep their counts while a search
  // or the filter shortens the list.
  const auto segments = copySegments(topicRows);
  // Holds pointers into topicRows, which must not change from here on. The finding cards are built
  // before this function returns.
  std::vector<const LegacyFinding*> listed;
  for (const auto& row : topicRows) {
    if (query_.matches(lactationSearchFields(row)))
      listed.push_back(&row);
  }
  if (listed.empty())
    return nullptr;
  // Runs after the check for an empty list, so a topic whose matching rows are all untested keeps
  // its card and bar and merely lists no findings.
  if (state_->hideUntested)
    std::erase_if(listed, [](const LegacyFinding* row) { return !isTested(*row); });
  const TopicInfo& info = topicInfo(topic);
  TopicCardContent content;
  content.title = info.title;
  content.summary = info.description;
  content.headParts = {
      Gtk::manage(new SegmentedBar(segments, 10, copySegmentsLabel(info.title, segments))),
      Gtk::manage(new StatusLegend(segments, LegendDensity::compact))};
  // A search opens the matching topics without recording them in expandedTopics, so they close
  // again when the query is cleared unless the user had opened them.
  content.open = !query_.isEmpty() || state_->expandedTopics.contains(topic);
  // Finding cards are built only for an open topic; a closed one costs just its head.
  if (content.open) {
    for (const LegacyFinding* row : listed)
      content.items.push_back(&findingCard(*row));
  }
  const bool open = content.open;
  // The ov:: prefix is needed because this member function hides the free function of the same
  // name. The click handler captures whether the card was drawn open and removes or inserts the
  // topic accordingly.
  auto& card = ov::topicCard(content, [this, topic, open] {
    update([topic, open](LactationViewState& s) {
      if (open)
        s.expandedTopics.erase(topic);
      else
        s.expandedTopics.insert(topic);
    });
  });
  card.set_name("lactation-topic");
  return &card;
}

Gtk::Widget& LactationReportView::findingCard(const LegacyFinding& row) {
  auto& body = reportColumn(6);
  body.set_name("lactation-finding");
  FindingRowOptions options;
  options.gene = lactationGeneText(row);
  options.rsidText = lactationRsidText(row);
  options.genotypeText = lactationGenotypeLine(row);
  // An unknown count stays an empty optional instead of becoming 0, so it is not presented as a
  // person without the variant.
  const auto copies = diploidCopies(row.zygosity);
  options.copies = copies ? std::optional<std::int64_t>(*copies) : std::nullopt;
  options.pipColor = report_colors::red;
  options.alleleName = "variant allele";
  body.pack_start(*Gtk::manage(new FindingRow(row, query_, options)), Gtk::PACK_SHRINK);
  auto* badges =
      Gtk::manage(new ui::WrapBox(8, 4, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  badges->add(*Gtk::manage(new StatusBadge(copyStatusSpec(copyStatusOf(row)))));
  // Set beside the copy status because the quoted study concerns the child's genotype, while the
  // row shows the genotype from this report.
  if (isChildGenotypeStudy(row))
    badges->add(*Gtk::manage(new StatusBadge(childStudySpec())));
  body.pack_start(*badges, Gtk::PACK_SHRINK);
  const std::string highlight = row.field("publicationHighlight");
  // An empty highlight or citation adds no widget, which avoids a blank line in the card.
  if (!highlight.empty())
    body.pack_start(*Gtk::manage(new HighlightedText(highlight, query_, kBody13)),
                    Gtk::PACK_SHRINK);
  const std::string citation = row.field("citation");
  if (!citation.empty())
    body.pack_start(*Gtk::manage(new CitationLink(citation, launcher_)), Gtk::PACK_SHRINK);
  ui::setWidgetCss(body, "border-top: 1px solid #E1E5E8; padding-top: 10px;");
  body.set_margin_start(16);
  body.set_margin_end(16);
  return body;
}

ReportViewBuilder lactationReportViewBuilder(const desktop::Launcher& launcher,
                                             StudyLinkOf studyLink) {
  // Passes on the constructor arguments that do not depend on a particular report, namely the
  // launcher and the study link function.
  return panelViewBuilder<LactationReportView>(launcher, std::move(studyLink));
}

}  // namespace ov
