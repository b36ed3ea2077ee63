/*
 * Assembles the fitness report from cards for the profile, spotlight genes, tendons and each
 * trait. build() derives everything from the report, the query and the shared view state, and
 * clears the old children first, so it can run repeatedly. Taps do not touch widgets directly:
 * they pass update() a function that edits the state, which holds the chosen meter, the open
 * traits and the hide switch. Helpers that return a pointer give null when their card has nothing
 * to show.
 */
#include "app/legacy_reports/panels/fitness_report_view.h"

#include <atkmm/object.h>
#include <gtkmm/grid.h>

#include "app/genome_explorer/genome_link_button.h"
#include "app/legacy_reports/panels/fitness_charts.h"
#include "app/legacy_reports/panels/fitness_row.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "app/legacy_reports/widgets/topic_card.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/width_builder.h"

namespace ov {

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};

// Makes the tile of one spotlight gene. The title, evidence and text come from the spotlight
// entry, while the badge comes from the user's own row.
Gtk::Widget& spotlightTile(const SpotlightMatch& match) {
  const Spotlight& spotlight = *match.spotlight;
  auto& body = reportColumn(6);
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  head->pack_start(
      reportLabel(spotlight.gene + " · " + spotlight.rsid, {.size = 14, .weight = 600}),
      Gtk::PACK_SHRINK);
  head->pack_start(*Gtk::manage(new GenomeLinkButton(spotlight.rsid, spotlight.gene)),
                   Gtk::PACK_SHRINK);
  auto& evidence = reportLabel(evidenceLabel(spotlight.evidence), kSlate12);
  evidence.set_xalign(1);
  head->pack_end(evidence, Gtk::PACK_SHRINK);
  body.pack_start(*head, Gtk::PACK_SHRINK);
  auto* badge = Gtk::manage(
      new StatusBadge(pepBenefitSpec(benefitOf(match.row)), spotlightBadgeText(match.row)));
  badge->set_halign(Gtk::ALIGN_START);
  body.pack_start(*badge, Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(spotlight.text, {.size = 13}), Gtk::PACK_SHRINK);
  auto* tile = Gtk::manage(new ui::Card(body, ui::CardStyle{.radius = 10, .inset = 12}));
  tile->set_name("fitness-spotlight-" + spotlight.rsid);
  return *tile;
}

}  // namespace

FitnessReportView::FitnessReportView(LegacyReport report, ReportQuery query,
                                     const desktop::Launcher& launcher,
                                     std::shared_ptr<FitnessViewState> state)
    : PanelView(launcher, std::move(state)), report_(std::move(report)), query_(std::move(query)) {
  set_name("fitness-report-view");
  // The state was handed to the base class in the initializer list, so state_ is ready when the
  // first build reads it.
  build();
}

void FitnessReportView::build() {
  // Without this a second build would append its cards below the old ones. get_children() returns
  // its own vector, so removing while looping is fine.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  const auto results = traitResults(report_);
  pack_start(profileCard(results), Gtk::PACK_SHRINK);
  if (Gtk::Widget* spotlights = spotlightCard())
    pack_start(*spotlights, Gtk::PACK_SHRINK);
  // Relies on traitResults() returning at least one result, with the tendon trait first. A change
  // to that order would put another trait's numbers under the tendon heading.
  pack_start(tendonCard(results.front()), Gtk::PACK_SHRINK);
  auto& chip = filterChip(kFitnessHideChip, state_->hideNotInData, [this] {
    // The handler flips the value it finds in the state at the time of the tap, not the one the
    // chip was built with.
    update([](FitnessViewState& s) { s.hideNotInData = !s.hideNotInData; });
  });
  chip.set_halign(Gtk::ALIGN_START);
  chip.set_name("fitness-hide-chip");
  pack_start(chip, Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle(kFitnessTraitsTitle, kFitnessTraitsSubtitle)),
             Gtk::PACK_SHRINK);
  for (const auto& result : results) {
    if (Gtk::Widget* card = traitCard(result))
      pack_start(*card, Gtk::PACK_SHRINK);
  }
  pack_start(reportLabel(kFitnessClosingNote, kSlate12), Gtk::PACK_SHRINK);
  show_all();
}

Gtk::Widget& FitnessReportView::profileCard(const std::vector<TraitResult>& results) {
  // The ranking is used for the headline and the line on the fewest only. The meters below keep
  // the order of the results.
  const auto ranked = rankedTraits(results);
  auto& body = reportColumn(10);
  body.pack_start(reportOverline(kFitnessProfileOverline), Gtk::PACK_SHRINK);
  auto& headline = reportLabel(profileHeadline(ranked), {.size = 20, .weight = 600});
  headline.set_name("fitness-profile-headline");
  body.pack_start(headline, Gtk::PACK_SHRINK);
  if (const auto fewest = fewestLine(ranked))
    body.pack_start(reportLabel(*fewest, {.size = 14}), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(kFitnessProfileKey, kSlate13), Gtk::PACK_SHRINK);
  for (const auto& result : results)
    body.pack_start(meter(result), Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("fitness-profile");
  return *card;
}

// Builds one trait's meter. With a comparison it can be tapped to unfold the distribution chart,
// without one it is a plain block.
Gtk::Widget& FitnessReportView::meter(const TraitResult& result) {
  const std::string& title = traitInfo(result.trait).title;
  // Requiring a comparison here is what allows *result.comparison to be dereferenced under
  // `chosen` below, even if the state names a trait that has none.
  const bool chosen = result.comparison && state_->chosenTrait == result.trait;
  auto& body = reportColumn(4);
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  line->pack_start(reportLabel(title, {.size = 14, .weight = 600}), Gtk::PACK_EXPAND_WIDGET);
  // Children packed from the end are placed from the outer edge inward, so the arrow, packed
  // first, sits to the right of the value.
  if (result.comparison)
    line->pack_end(foldArrow(chosen), Gtk::PACK_SHRINK);
  auto& value = reportLabel(meterValueText(result.score, result.comparison), {.size = 13});
  value.set_xalign(1);
  value.set_line_wrap(false);
  line->pack_end(value, Gtk::PACK_SHRINK);
  body.pack_start(*line, Gtk::PACK_SHRINK);
  body.pack_start(*Gtk::manage(new FitnessMeterBar(result.score.percent(), result.comparison)),
                  Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(meterCountsLine(result.score), kSlate12), Gtk::PACK_SHRINK);
  if (chosen) {
    body.pack_start(*Gtk::manage(new DistributionChart(*result.comparison)), Gtk::PACK_SHRINK);
    body.pack_start(reportLabel(distributionCaption(*result.comparison), kSlate12),
                    Gtk::PACK_SHRINK);
  }
  const std::string spoken = meterSpokenLabel(title, result.score, result.comparison);
  const std::string name = "fitness-meter-" + title;
  // There is no tap area to carry the name and the spoken label in this case, so they go on the
  // block itself.
  if (!result.comparison) {
    body.set_name(name);
    body.get_accessible()->set_name(spoken);
    return body;
  }
  // The results are local to build() and gone by the time of a tap, so the handler copies the
  // trait instead of holding on to `result`.
  const FitnessTrait trait = result.trait;
  auto& tap = tapArea(body, spoken, [this, trait] {
    update([trait](FitnessViewState& s) {
      // A tap on the chosen trait folds its chart, and a tap on another moves the choice there.
      // Since the state holds a single trait, at most one chart is open.
      if (s.chosenTrait == trait)
        s.chosenTrait.reset();
      else
        s.chosenTrait = trait;
    });
  });
  tap.set_name(name);
  return tap;
}

Gtk::Widget* FitnessReportView::spotlightCard() {
  auto matches = spotlightMatches(report_);
  if (matches.empty())
    return nullptr;
  auto& body = reportColumn(10);
  body.pack_start(reportOverline(kFitnessSpotlightOverline), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(kFitnessSpotlightLine, kSlate13), Gtk::PACK_SHRINK);
  // The callback can run after this function has returned, whenever another column count is
  // needed, so it captures the matches by value. Width classes 0, 1 and 2 give one, two and three
  // columns.
  auto* grid = Gtk::manage(new ui::WidthBuilder(
      {560, 900}, ui::Boundary::atLeast, [matches](int widthClass, int) -> Gtk::Widget* {
        // Equal columns 10 apart: each tile is (width - 10 * (columns - 1)) / columns wide.
        const int columns = widthClass + 1;
        auto* tiles = Gtk::manage(new Gtk::Grid());
        // Equal columns only keep their share of the width if every column has a child. With one
        // match in three columns, the loop below puts empty boxes in columns 2 and 1.
        tiles->set_column_homogeneous(true);
        tiles->set_column_spacing(10);
        tiles->set_row_spacing(10);
        // A grid lists its children last attached first: a screen reader reads the tiles in
        // order when the fillers go in first and the tiles from the last.
        for (int i = columns - 1; i >= static_cast<int>(matches.size()); --i)
          tiles->attach(*Gtk::manage(new Gtk::Box()), i, 0);  // keeps few tiles one column wide
        // Counts down with an unsigned index: the test comes before the decrement, so the body
        // sees size - 1 down to 0 and an empty list would be skipped. The position still follows
        // the index: with three columns, match 4 lands in column 1 of row 1.
        for (std::size_t i = matches.size(); i-- > 0;) {
          tiles->attach(spotlightTile(matches[i]), static_cast<int>(i) % columns,
                        static_cast<int>(i) / columns);
        }
        // These tiles may be made after the view's own show_all() has run, so they are shown here.
        tiles->show_all();
        return tiles;
      }));
  grid->set_name("fitness-spotlights");
  body.pack_start(*grid, Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("fitness-spotlight");
  return card;
}

// The headline and the lead-in are chosen by the comparison, which may be absent. The list of
// practices is the same for everyone.
Gtk::Widget& FitnessReportView::tendonCard(const TraitResult& tendons) {
  auto& body = reportColumn(8);
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  head->pack_start(
      *Gtk::manage(new ui::Icon("healing", 18, ui::Rgba::fromArgb(report_colors::teal))),
      Gtk::PACK_SHRINK);
  head->pack_start(reportOverline(kFitnessTendonOverline, report_colors::teal),
                   Gtk::PACK_EXPAND_WIDGET);
  body.pack_start(*head, Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(tendonSentence(tendons.comparison), {.size = 16, .weight = 600}),
                  Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(tendonCountsLine(tendons), kSlate13), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(tendonLeadIn(tendons.comparison), {.size = 14, .weight = 600}),
                  Gtk::PACK_SHRINK);
  for (const auto& practice : tendonPractices())
    body.pack_start(reportBullet(practice), Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("fitness-tendons");
  return *card;
}

// Returns null when the trait has no rows or none matches the query. `shown` points into
// result.rows, which must stay unchanged while the card is built.
Gtk::Widget* FitnessReportView::traitCard(const TraitResult& result) {
  if (result.rows.empty())
    return nullptr;
  std::vector<const LegacyFinding*> shown;
  for (const auto& row : result.rows) {
    if (query_.matches(fitnessSearchFields(row)))
      shown.push_back(&row);
  }
  if (shown.empty())
    return nullptr;
  // Runs after the check for an empty list on purpose of order: a trait whose matching rows are
  // all unread keeps its card and counts, and only its list is empty when the hide switch is on.
  std::erase_if(shown, [this](const LegacyFinding* row) {
    return state_->hideNotInData && benefitOf(*row) == PepBenefit::notRead;
  });
  const TraitInfo& info = traitInfo(result.trait);
  TopicCardContent content;
  content.title = info.title;
  // The count and the score cover the whole trait, not just the rows listed. With 8 rows, 3
  // matching the query and 2 of those unread and hidden, the card still says 8 and lists one.
  content.itemCount = result.rows.size();
  content.summary = info.summary;
  content.headParts = {
      Gtk::manage(new SegmentedBar(benefitSegments(result.score), 10,
                                   benefitSegmentsLabel(info.title, result.score))),
      Gtk::manage(new StatusLegend(benefitSegments(result.score), LegendDensity::compact))};
  content.takeHome = {{kFitnessStudiesHeading, info.studies},
                      {kFitnessTrainingHeading, info.training},
                      {kFitnessDiscussHeading, info.discuss}};
  // An active query opens every card that has a match, whatever openTraits holds.
  content.open = !query_.isEmpty() || state_->openTraits.contains(result.trait);
  // Rows are created only for an open card, so closed traits cost no row widgets.
  if (content.open) {
    for (const LegacyFinding* row : shown)
      content.items.push_back(Gtk::manage(new FitnessRow(*row, query_, launcher_)));
  }
  // The tap handler remembers whether the card was drawn open. An open card takes its trait out of
  // the set and a closed one puts it in. Erasing a trait that is not in the set changes nothing.
  const bool open = content.open;
  const FitnessTrait trait = result.trait;
  auto& card = topicCard(content, [this, trait, open] {
    update([trait, open](FitnessViewState& s) {
      if (open)
        s.openTraits.erase(trait);
      else
        s.openTraits.insert(trait);
    });
  });
  card.set_name("fitness-trait");
  return &card;
}

ReportViewBuilder fitnessReportViewBuilder(const desktop::Launcher& launcher) {
  return panelViewBuilder<FitnessReportView>(launcher);
}

}  // namespace ov
