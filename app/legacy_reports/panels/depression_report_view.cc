/*
 * Builds the depression panel as a tree of GTK widgets from the report, the search query and a
 * shared view state. build() gathers the rows, corrects the tab if needed and fills the panel for
 * one of three tabs. The controls don't alter widgets themselves: their callbacks pass a change of
 * DepressionViewState to update(). On the response tab, rows are filtered by population, then by
 * query, then grouped into class cards whose tiles are the single findings.
 */
#include "app/legacy_reports/panels/depression_report_view.h"

#include "app/legacy_reports/panels/depression_view_parts.h"
#include "app/legacy_reports/panels/depression_view_texts.h"
#include "app/legacy_reports/panels/drug_view.h"
#include "app/legacy_reports/panels/side_effects_section.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/segmented_button.h"
#include "ui/width_builder.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};
const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};

}  // namespace

// build() runs here and not in the base class because it needs report_ and query_, which are
// initialised after the base.
DepressionReportView::DepressionReportView(LegacyReport report, ReportQuery query,
                                           const desktop::Launcher& launcher,
                                           std::shared_ptr<DepressionViewState> state)
    : PanelView(launcher, std::move(state)), report_(std::move(report)), query_(std::move(query)) {
  set_name("depression-report-view");
  build();
}

// Works out everything afresh from report_, query_ and state_, so no derived data has to be kept
// in step with the state.
void DepressionReportView::build() {
  // Removing the old children first lets a repeated build replace the panel's content instead of
  // adding to it. get_children() returns its own list, so removal doesn't disturb the loop.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);

  const auto rows = findingsOf(report_);
  const LegacyReport* companion = sideEffectsOf(report_);
  // Populations are taken from the response rows and the companion's rows together, so the chips
  // offer the same choices on whichever tab is shown.
  std::vector<LegacyFinding> everyRow = rows;
  std::vector<LegacyFinding> companionRows;
  if (companion) {
    companionRows = findingsOf(*companion);
    everyRow.insert(everyRow.end(), companionRows.begin(), companionRows.end());
  }
  const auto populations = studyPopulations(everyRow);
  // The state is handed in from outside and may ask for the side-effects tab while this report has
  // no companion. Falling back to tab 0 is also what makes dereferencing companion in the tab 1
  // branch valid.
  if (state_->tab == 1 && !companion)
    state_->tab = 0;

  pack_start(tabSelector(), Gtk::PACK_SHRINK);
  if (state_->tab == 2) {
    pack_start(
        *Gtk::manage(new DrugsSection(
            report_, companion ? std::optional<LegacyReport>(*companion) : std::nullopt, query_,
            launcher_, state_->population, controls(populations), state_->selectedDrug,
            [this](std::optional<std::string> name) {
              // The name is captured by value, since the change is passed on to update() as a
              // function of its own.
              update([name](DepressionViewState& s) { s.selectedDrug = name; });
            })),
        Gtk::PACK_SHRINK);
  } else if (state_->tab == 1) {
    pack_start(*Gtk::manage(new SideEffectsSection(*companion, query_, launcher_,
                                                   state_->population, state_->hideUnreadable,
                                                   controls(populations), state_->openSideEffects,
                                                   [this](const std::string& name, bool open) {
                                                     // The section only reports which card was opened or
                                                     // closed. The set itself lives in the view state, so
                                                     // it survives the section being rebuilt.
                                                     update([name, open](DepressionViewState& s) {
                                                       if (open)
                                                         s.openSideEffects.insert(name);
                                                       else
                                                         s.openSideEffects.erase(name);
                                                     });
                                                   })),
               Gtk::PACK_SHRINK);
  } else {
    // The glance card gets the rows of the chosen population before the query or the hide option
    // applies, so its totals don't change while searching.
    const auto shown = forPopulation(rows, state_->population);
    const auto classes = summarizeByClass(shown);
    pack_start(glanceCard(shown, classes), Gtk::PACK_SHRINK);
    pack_start(controls(populations), Gtk::PACK_SHRINK);
    responseTab(shown);
  }
  // GTK 3 widgets start hidden, so the new tree has to be shown explicitly.
  show_all();
}

// The selector is made inside a width callback, so the labels can switch to their short form when
// the width class is 0, below the 480 boundary.
Gtk::Widget& DepressionReportView::tabSelector() {
  const bool withSideEffects = sideEffectsOf(report_) != nullptr;
  auto* tabs = Gtk::manage(new ui::WidthBuilder(
      std::vector<double>{480}, ui::Boundary::atLeast,
      [this, withSideEffects](int widthClass, int) -> Gtk::Widget* {
        // Each label carries its tab number because position and number can differ. Without side
        // effects the list is tabs 0 and 2, so index 1 stands for tab 2.
        const auto labels = depressionTabs(withSideEffects, widthClass == 0);
        std::vector<ui::Segment> segments;
        int selected = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
          segments.push_back({labels[i].second, ""});
          if (labels[i].first == state_->tab)
            selected = static_cast<int>(i);
        }
        auto* selector = Gtk::manage(new ui::SegmentedButton(segments, selected));
        selector->set_name("depression-tabs");
        selector->set_hexpand(true);
        // labels is captured by value because the signal fires long after this callback has
        // returned, and the index must be translated through the same list the segments were made
        // from.
        selector->signal_changed().connect([this, labels](int index) {
          const int tab = labels[static_cast<std::size_t>(index)].first;
          update([tab](DepressionViewState& s) {
            // Both checks need the previous tab, so they must come before s.tab is overwritten.
            // Choosing the current tab again keeps its open cards or selected medication.
            if (s.tab != tab && tab == 1)
              s.openSideEffects.clear();
            if (s.tab != tab && tab == 2)
              s.selectedDrug.reset();
            s.tab = tab;
          });
        });
        selector->show_all();
        return selector;
      }));
  return *tabs;
}

// Returns a new widget on each call. The population chips appear only when some row names a
// population, but the hide option is offered either way.
Gtk::Widget& DepressionReportView::controls(const std::vector<std::string>& populations) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  column->set_name("depression-controls");
  if (!populations.empty()) {
    column->pack_start(reportLabel("Study population", {.size = 14, .weight = 600}),
                       Gtk::PACK_SHRINK);
    auto* chips = Gtk::manage(new ui::WrapBox(8, 8));
    // An empty optional stands for all studies, so this chip is selected exactly when no
    // population is set, and choosing it resets the value.
    chips->add(filterChip("All studies", !state_->population, [this] {
      update([](DepressionViewState& s) { s.population.reset(); });
    }));
    // population is a reference into the caller's vector, so the callbacks capture a copy of the
    // string that outlives it.
    for (const std::string& population : populations) {
      chips->add(filterChip(population, state_->population == population, [this, population] {
        update([population](DepressionViewState& s) { s.population = population; });
      }));
    }
    column->pack_start(*chips, Gtk::PACK_SHRINK);
    column->pack_start(reportLabel("Some studies were done in one population. Choosing yours "
                                   "keeps those plus the studies that weren't population-specific.",
                                   kSlate12),
                       Gtk::PACK_SHRINK);
  }
  // The callback flips the value found in the state when it runs, not the one seen when the chip
  // was built.
  auto& hide = filterChip(
      "Hide results we couldn't read from your DNA", state_->hideUnreadable,
      [this] { update([](DepressionViewState& s) { s.hideUnreadable = !s.hideUnreadable; }); });
  hide.set_halign(Gtk::ALIGN_START);
  column->pack_start(hide, Gtk::PACK_SHRINK);
  return *column;
}

// Sums up the rows given, without regard to the query. Counts are per finding, whereas the two
// sentences about leaning go by class.
Gtk::Widget& DepressionReportView::glanceCard(const std::vector<LegacyFinding>& shown,
                                              const std::vector<TreatmentClassSummary>& classes) {
  const ResponseCounts counts = responseCountsOf(shown);
  // These point into classes, which the caller keeps alive during the call. They keep its order,
  // so the strongest classes are named first.
  std::vector<const TreatmentClassSummary*> better;
  std::vector<const TreatmentClassSummary*> reduced;
  for (const auto& c : classes) {
    if (c.lean() == ClassLean::better)
      better.push_back(&c);
    else if (c.lean() == ClassLean::reduced)
      reduced.push_back(&c);
  }
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  column->pack_start(glanceCaption(), Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(std::to_string(shown.size()) + " published findings across " +
                                     std::to_string(classes.size()) + " kinds of treatment.",
                                 {.size = 20, .weight = 600}),
                     Gtk::PACK_SHRINK);
  if (!better.empty())
    column->pack_start(
        statusLine(leanStatus(ClassLean::better),
                   "Your genotypes lean toward a better response to " + classNames(better) + "."),
        Gtk::PACK_SHRINK);
  if (!reduced.empty())
    column->pack_start(
        statusLine(leanStatus(ClassLean::reduced),
                   "They lean toward a reduced response to " + classNames(reduced) + "."),
        Gtk::PACK_SHRINK);
  // The bar, its label and the legend use the same segments, so their numbers agree.
  const auto segments = responseSegments(counts);
  column->pack_start(*Gtk::manage(new SegmentedBar(segments, 14, glanceBarLabel(segments))),
                     Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::manage(new StatusLegend(segments, LegendDensity::full)),
                     Gtk::PACK_SHRINK);
  column->pack_start(reportLabel("One finding = one study of one gene variant and one treatment. "
                                 "These are research associations, not prescriptions: many other "
                                 "factors decide how you respond.",
                                 kSlate12),
                     Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(*column));
  card->set_name("depression-glance");
  return *card;
}

// Lists the class cards. The query is applied to single rows before grouping, so during a search
// the bars, leans and order reflect matching studies only. With 10 SSRI rows of which 3 match, the
// SSRI card counts 3.
void DepressionReportView::responseTab(const std::vector<LegacyFinding>& shown) {
  pack_start(*Gtk::manage(new ReportSectionTitle(
                 "Treatment classes",
                 std::string("Each bar counts published findings for that kind of treatment, "
                             "read against your genotypes. Tap a class to see the studies."))),
             Gtk::PACK_SHRINK);
  std::vector<LegacyFinding> matching;
  for (const auto& row : shown) {
    if (query_.matches(depressionSearchFields(row)))
      matching.push_back(row);
  }
  auto cards = summarizeByClass(query_.isEmpty() ? shown : matching);
  // Removes whole classes without a readable row. In the classes that remain, classCard leaves out
  // the unreadable tiles, while the bar still counts those rows.
  if (state_->hideUnreadable)
    std::erase_if(cards, [](const auto& c) { return c.lean() == ClassLean::noData; });
  if (!query_.isEmpty()) {
    auto& summary =
        reportLabel(classSearchSummary(query_, static_cast<std::int64_t>(matching.size()),
                                       static_cast<std::int64_t>(cards.size()),
                                       state_->population.has_value() || state_->hideUnreadable),
                    kSlate13);
    summary.set_name("depression-search-summary");
    pack_start(summary, Gtk::PACK_SHRINK);
  }
  for (const auto& summary : cards)
    pack_start(classCard(summary), Gtk::PACK_SHRINK);
}

// Fills the parts for one class and leaves the layout to summaryCard. The open state is stored
// under the raw key, not the label, because two keys can share the label "Other findings" and
// would otherwise open together.
Gtk::Widget& DepressionReportView::classCard(const TreatmentClassSummary& summary) {
  SummaryCardParts parts;
  parts.title = summary.info().label;
  parts.subtitle = summary.info().description;
  parts.status = leanStatus(summary.lean());
  parts.segments = responseSegments(summary.counts());
  parts.barLabel = cardBarLabel(summary.info().label, parts.segments);
  // A search opens each card it lists, whatever the stored set says, so that the matching studies
  // are visible at once.
  parts.open = !query_.isEmpty() || state_->openClasses.contains(summary.key());
  // key and open are copied because the summary is a local of the caller and is gone by the time
  // the card is toggled. The set is changed to the opposite of what was drawn.
  parts.onToggle = [this, key = summary.key(), open = parts.open] {
    update([key, open](DepressionViewState& s) {
      if (open)
        s.openClasses.erase(key);
      else
        s.openClasses.insert(key);
    });
  };
  // Tiles are created only for an open card; a closed one passes an empty list.
  if (parts.open) {
    for (const auto& row : summary.findings()) {
      if (!state_->hideUnreadable || predictedResponse(row) != PredictedResponse::noData)
        parts.tiles.push_back(&findingTile(row));
    }
  }
  return summaryCard(parts, query_);
}

// Lays out one study: the genotype row, a wrapping line of badges and tags, then the highlight and
// the citation. The last two and the tags appear only when the row has something to show.
Gtk::Widget& DepressionReportView::findingTile(const LegacyFinding& row) {
  auto* tile = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  tile->set_name("finding-tile");
  tile->set_margin_start(16);
  tile->set_margin_end(16);
  tile->set_margin_top(6);
  tile->set_margin_bottom(10);
  FindingRowOptions options;
  // This may be nullopt, which differs from 0 copies: the first is an unknown number, the second a
  // known absence of the response allele.
  options.copies = responseAlleleCopies(row);
  options.pipColor = report_colors::teal;
  options.alleleName = "response allele";
  tile->pack_start(*Gtk::manage(new FindingRow(row, query_, options)), Gtk::PACK_SHRINK);

  auto* second =
      Gtk::manage(new ui::WrapBox(8, 4, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  // The reference can be kept because responseStatus returns an entry of a static table.
  const StatusSpec& status = responseStatus(predictedResponse(row));
  const std::string treatment = row.field("treatment");
  // The treatment is added only when there is one, giving "Mixed · citalopram" or plain "Mixed"
  // with no dangling separator.
  second->add(*Gtk::manage(
      new StatusBadge(status, status.label + (treatment.empty() ? "" : " · " + treatment))));
  if (isDoseFinding(row))
    second->add(reportTag("Dose finding"));
  // Uses the same two values for "no population" as the population filter, so rows kept under
  // every choice carry no tag.
  if (const std::string group = row.field("ethnicGroup"); !group.empty() && group != "Undefined")
    second->add(reportTag("Studied in: " + group));
  tile->pack_start(*second, Gtk::PACK_SHRINK);
  if (const std::string highlight = row.field("publicationHighlight"); !highlight.empty())
    tile->pack_start(*Gtk::manage(new HighlightedText(highlight, query_, {.size = 14})),
                     Gtk::PACK_SHRINK);
  if (const std::string citation = row.field("citation"); !citation.empty())
    tile->pack_start(*Gtk::manage(new CitationLink(citation, launcher_)), Gtk::PACK_SHRINK);
  return *tile;
}

ReportViewBuilder depressionReportViewBuilder(const desktop::Launcher& launcher) {
  return panelViewBuilder<DepressionReportView>(launcher);
}

}  // namespace ov
