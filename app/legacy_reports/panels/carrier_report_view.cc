/*
 * Builds the GTK widgets of a two-tab panel, with recessive carrier conditions on one tab and drug
 * response topics on the other. build() clears the box and fills it again from the report, the
 * search query and the shared state, with carrierTab() or drugTab() adding the cards below the tab
 * selector. Click handlers don't edit widgets: they pass a change of the state to update(). The
 * chosen tab, filter, open cards and partner choices live in that state, so discarding the widgets
 * doesn't lose them. Both tabs draw their findings through variantRow() and filter by the same
 * search rule in matches().
 */
#include "app/legacy_reports/panels/carrier_report_view.h"

#include <glibmm/markup.h>
#include <gtkmm/button.h>

#include "app/legacy_reports/panels/carrier_texts.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/open_in_browser.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/segmented_button.h"
#include "ui/width_builder.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};

Gtk::Box& column(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing));
}

// Makes a new callout on each call, because a GTK widget can have just one parent and this text
// appears in the summary as well as in each open positive condition.
Gtk::Widget& confirmCallout() {
  auto& callout = reportCallout(kCarrierConfirmText, "warning");
  callout.set_name("carrier-confirm");
  return callout;
}

// Changes the margins of the widget it is given and returns that same widget, so it can wrap an
// expression inside a pack or push call.
Gtk::Widget& inset(Gtk::Widget& widget) {
  widget.set_margin_start(16);
  widget.set_margin_end(16);
  return widget;
}

}  // namespace

// build() runs in the constructor body because it reads report_, query_ and links_, which are set
// by then. A virtual call made here resolves to this class's build(), so an override in a further
// subclass wouldn't run.
CarrierReportView::CarrierReportView(LegacyReport report, ReportQuery query,
                                     const desktop::Launcher& launcher, CarrierViewLinks links,
                                     std::shared_ptr<CarrierViewState> state)
    : PanelView(launcher, std::move(state)),
      report_(std::move(report)),
      query_(std::move(query)),
      links_(std::move(links)) {
  set_name("carrier-report-view");
  build();
}

void CarrierReportView::build() {
  // get_children() returns a separate vector of pointers, so taking children out of the box
  // doesn't disturb the loop. Without this step a second build() would append a second copy of the
  // panel.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  pack_start(tabSelector(), Gtk::PACK_SHRINK);
  if (state_->tab == 1)
    drugTab();
  else
    carrierTab();
  // gtkmm 3 widgets start hidden, so the freshly packed tree has to be shown after each build.
  show_all();
}

// An empty query accepts a topic even if it has no rows. Otherwise one matching row is enough, and
// the caller then shows the whole topic, not just that row.
bool CarrierReportView::matches(const std::vector<LegacyFinding>& rows) const {
  return query_.isEmpty() || std::any_of(rows.begin(), rows.end(), [this](const LegacyFinding& r) {
           return query_.matches(carrierSearchFields(r));
         });
}

Gtk::Widget& CarrierReportView::tabSelector() {
  auto* tabs = Gtk::manage(new ui::WidthBuilder(
      std::vector<double>{480}, ui::Boundary::atLeast, [this](int widthClass, int) -> Gtk::Widget* {
        // The single boundary at 480 gives two width classes. Class 0 is the narrow one and gets
        // the short labels.
        const bool narrow = widthClass == 0;
        // The position of a segment is the value stored in state_->tab, so this order has to agree
        // with build(), where 1 selects the drug tab.
        std::vector<ui::Segment> segments{{narrow ? "Carrier" : "Carrier status", ""},
                                          {narrow ? "Drugs" : "Drug response", ""}};
        auto* selector = Gtk::manage(new ui::SegmentedButton(segments, state_->tab));
        selector->set_name("carrier-tabs");
        selector->set_hexpand(true);
        selector->signal_changed().connect(
            [this](int index) { update([index](CarrierViewState& s) { s.tab = index; }); });
        // The selector is created inside the callback, so it shows itself here instead of relying
        // on the show_all() at the end of build().
        selector->show_all();
        return selector;
      }));
  return *tabs;
}

void CarrierReportView::carrierTab() {
  const auto conditions = conditionsOf(report_);
  std::vector<BarSegment> segments;
  // Adds a segment for each status even when its count is 0, in the order of kCarrierStatuses. The
  // bar, its label and the legend share this list, so their order and counts agree.
  for (const CarrierStatus status : kCarrierStatuses) {
    segments.push_back(
        {carrierStatusSpec(status),
         std::count_if(conditions.begin(), conditions.end(),
                       [status](const Condition& c) { return c.status() == status; })});
  }
  const bool anyPositive = std::any_of(conditions.begin(), conditions.end(),
                                       [](const Condition& c) { return c.positive(); });
  auto& summary = column(10);
  summary.pack_start(reportOverline("CARRIER STATUS"), Gtk::PACK_SHRINK);
  summary.pack_start(reportLabel(carrierHeadline(conditions), {.size = 20, .weight = 600}),
                     Gtk::PACK_SHRINK);
  summary.pack_start(*Gtk::manage(new SegmentedBar(segments, 14, segmentsLabel(segments))),
                     Gtk::PACK_SHRINK);
  summary.pack_start(*Gtk::manage(new StatusLegend(segments, LegendDensity::compact)),
                     Gtk::PACK_SHRINK);
  if (anyPositive)
    summary.pack_start(confirmCallout(), Gtk::PACK_SHRINK);
  summary.pack_start(reportLabel(kNotDetectedFootnote, kSlate12), Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(summary));
  card->set_name("carrier-summary");
  pack_start(*card, Gtk::PACK_SHRINK);

  // Takes the last segment as the untested one, which holds only while kCarrierStatuses ends with
  // notTested. Reordering that list would put another status's count on the chip.
  const std::int64_t untested = segments.back().count;
  auto& chip =
      filterChip("Hide conditions your chip didn't test (" + std::to_string(untested) + ")",
                 state_->hideUntested,
                 [this] { update([](CarrierViewState& s) { s.hideUntested = !s.hideUntested; }); });
  chip.set_halign(Gtk::ALIGN_START);
  chip.set_name("carrier-untested-chip");
  pack_start(chip, Gtk::PACK_SHRINK);

  pack_start(*Gtk::manage(new ReportSectionTitle("Conditions", std::string(kConditionsSubtitle))),
             Gtk::PACK_SHRINK);
  for (const Condition& condition : conditions) {
    // The untested filter applies only without a query. With hideUntested set, an untested
    // condition is left out of the plain list, but a search that matches one of its rows still
    // brings it up.
    const bool listed =
        query_.isEmpty() ? !(state_->hideUntested && condition.status() == CarrierStatus::notTested)
                         : matches(condition.rows());
    if (listed)
      pack_start(conditionCard(condition), Gtk::PACK_SHRINK);
  }
}

// Builds one folding card. The title, the read count and the badge stay visible when it is folded,
// while the detail widgets are created only for an open card.
Gtk::Widget& CarrierReportView::conditionCard(const Condition& condition) {
  const std::string& topic = condition.topic();
  // A query opens each listed card so that the matching rows can be seen, without adding the topic
  // to the expanded set.
  const bool open = !query_.isEmpty() || state_->expanded.contains(topic);
  auto& titles = column(6);
  titles.pack_start(*Gtk::manage(new HighlightedText(topic, query_, {.size = 16, .weight = 600})),
                    Gtk::PACK_SHRINK);
  titles.pack_start(reportLabel(conditionReadLine(condition), kSlate13), Gtk::PACK_SHRINK);
  auto* badge = Gtk::manage(new StatusBadge(carrierStatusSpec(condition.status())));
  badge->set_halign(Gtk::ALIGN_START);
  titles.pack_start(*badge, Gtk::PACK_SHRINK);
  auto& head = foldingHead(titles, open);

  std::vector<Gtk::Widget*> rows;
  if (open) {
    if (condition.positive())
      rows.push_back(&inset(confirmCallout()));
    if (condition.status() == CarrierStatus::twoVariants)
      rows.push_back(&inset(reportLabel(kTwoVariantsNote, {.size = 13})));
    for (const auto& row : condition.rows())
      rows.push_back(&variantRow(row));
    if (condition.positive())
      rows.push_back(&inheritancePanel(condition));
    // Puts the closing margin on whichever widget came last: the inheritance panel for a positive
    // condition, otherwise a variant row. back() needs a non-empty list, and for a condition that
    // is neither positive nor twoVariants only its own rows provide that.
    rows.back()->set_margin_bottom(14);
  }
  auto& card = foldingCard(
      head, topic, open,
      [this, topic, open] {
        update([topic, open](CarrierViewState& s) { flipOpen(s.expanded, topic, open); });
      },
      rows);
  card.set_name("carrier-condition");
  return card;
}

Gtk::Widget& CarrierReportView::variantRow(const LegacyFinding& row) {
  FindingRowOptions options;
  // Without a copy count the option keeps its default, and variantDetail() supplies the text
  // saying that the variant wasn't tested.
  if (const auto copies = variantCopies(row))
    options.copies = *copies;
  options.pipColor = report_colors::red;
  options.alleleName = "variant allele";
  options.showGene = false;
  options.rsidText = row.rsid;
  options.rsidStyle = {.size = 13, .weight = 600};
  options.genotypeText = variantDetail(row);
  options.genotypeStyle = kSlate12;
  auto* line = Gtk::manage(new FindingRow(row, query_, options));
  line->set_name("carrier-variant-row");
  return inset(*line);
}

Gtk::Widget& CarrierReportView::inheritancePanel(const Condition& condition) {
  const std::string& topic = condition.topic();
  // Looks the partner up with find() because operator[] would add an entry to the state just by
  // drawing the panel. With no stored choice the partner counts as having one copy, so "Also a
  // carrier" starts out selected.
  const auto stored = state_->partners.find(topic);
  const int partner = stored == state_->partners.end() ? 1 : stored->second;
  auto& panel = column(8);
  panel.set_name("carrier-inheritance");
  panel.pack_start(reportLabel("If you have children", {.size = 14, .weight = 600}),
                   Gtk::PACK_SHRINK);
  panel.pack_start(reportLabel("Your partner is:", kSlate13), Gtk::PACK_SHRINK);
  auto* chips = Gtk::manage(new ui::WrapBox(8, 8));
  for (const PartnerChoice& choice : partnerChoices()) {
    const int copies = choice.copies;
    // The chip whose copy count equals the current partner value is drawn as selected. A click
    // stores its count under this topic only, so each condition keeps its own partner choice.
    chips->add(filterChip(choice.label, copies == partner, [this, topic, copies] {
      update([topic, copies](CarrierViewState& s) { s.partners[topic] = copies; });
    }));
  }
  panel.pack_start(*chips, Gtk::PACK_SHRINK);

  const ChildChances chances = childChances(condition.copiesForInheritance(), partner);
  const std::pair<std::string, double> entries[] = {{"Has the condition", chances.affected},
                                                    {"Carrier, like a parent", chances.carrier},
                                                    {"Neither", chances.neither}};
  // Runs parallel to entries: the colour at an index belongs to the chance at the same index, and
  // the loop below expects three of each. The dots borrow the status colours, giving red for
  // affected, amber for carrier and green for neither.
  const CarrierStatus colours[] = {CarrierStatus::twoCopies, CarrierStatus::carrier,
                                   CarrierStatus::notDetected};
  auto* line =
      Gtk::manage(new ui::WrapBox(16, 6, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  line->set_name("carrier-chances");
  for (std::size_t i = 0; i < 3; ++i) {
    auto* entry = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
    auto* dot = Gtk::manage(new ui::Icon("fiber_manual_record", 12,
                                         ui::Rgba::fromArgb(carrierStatusSpec(colours[i]).color)));
    entry->pack_start(*dot, Gtk::PACK_SHRINK);
    // Starts empty because the bold percentage needs Pango markup, which set_markup() supplies.
    // The caption is escaped so that a character such as & would show as text; the percentage
    // consists of digits and a percent sign and needs no escaping.
    auto& text = reportLabel("", {.size = 13});
    text.set_markup(Glib::Markup::escape_text(entries[i].first) + ": <b>" +
                    chancePercent(entries[i].second) + "</b>");
    entry->pack_start(text, Gtk::PACK_SHRINK);
    line->add(*entry);
  }
  panel.pack_start(*line, Gtk::PACK_SHRINK);
  panel.pack_start(reportLabel(kChancesNote, kSlate12), Gtk::PACK_SHRINK);
  panel.set_margin_top(6);
  return inset(panel);
}

void CarrierReportView::drugTab() {
  const auto topics = drugTopicsOf(report_);
  auto& summary = column(10);
  summary.pack_start(reportOverline("DRUG RESPONSE"), Gtk::PACK_SHRINK);
  // Counts over all topics, so the headline stays the same while a search narrows the cards below.
  summary.pack_start(
      reportLabel(drugHeadline(mayDifferMedicines(topics)), {.size = 20, .weight = 600}),
      Gtk::PACK_SHRINK);
  summary.pack_start(reportLabel(kDrugAdvice, {.size = 14}), Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(summary));
  card->set_name("carrier-drug-summary");
  pack_start(*card, Gtk::PACK_SHRINK);
  pack_start(pgxPanelCard(), Gtk::PACK_SHRINK);

  pack_start(*Gtk::manage(new ReportSectionTitle("Medicines")), Gtk::PACK_SHRINK);
  // Holds other traits back so that they follow the medicines under their own title, which appears
  // only if one matched. The pointers refer to elements of topics, which is const and lives until
  // the end of this method.
  std::vector<const DrugTopic*> traits;
  for (const DrugTopic& topic : topics) {
    if (!matches(topic.rows()))
      continue;
    if (topic.otherTrait())
      traits.push_back(&topic);
    else
      pack_start(drugCard(topic), Gtk::PACK_SHRINK);
  }
  if (!traits.empty()) {
    pack_start(
        *Gtk::manage(new ReportSectionTitle("Other traits", std::string(kOtherTraitsSubtitle))),
        Gtk::PACK_SHRINK);
    for (const DrugTopic* topic : traits)
      pack_start(drugCard(*topic), Gtk::PACK_SHRINK);
  }
}

// Unlike a condition card, this one doesn't fold. The head and the rows get their side margins
// from inset(), and the body adds the top and bottom ones.
Gtk::Widget& CarrierReportView::drugCard(const DrugTopic& topic) {
  auto& body = column(8);
  auto& head = column(6);
  head.pack_start(
      *Gtk::manage(new HighlightedText(topic.topic(), query_, {.size = 16, .weight = 600})),
      Gtk::PACK_SHRINK);
  if (const std::string genes = drugGenesLine(topic); !genes.empty())
    head.pack_start(reportLabel(genes, kSlate13), Gtk::PACK_SHRINK);
  auto* badge = Gtk::manage(new StatusBadge(drugStatusSpec(topic.status())));
  badge->set_halign(Gtk::ALIGN_START);
  head.pack_start(*badge, Gtk::PACK_SHRINK);
  body.pack_start(inset(head), Gtk::PACK_SHRINK);
  for (const auto& row : topic.rows())
    body.pack_start(variantRow(row), Gtk::PACK_SHRINK);
  body.set_margin_top(14);
  body.set_margin_bottom(14);
  auto* card = Gtk::manage(new ReportCard(body, 0));
  card->set_name("carrier-drug");
  return *card;
}

Gtk::Widget& CarrierReportView::pgxPanelCard() {
  auto& body = column(8);
  auto* title = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  title->pack_start(*Gtk::manage(new ui::Icon("medication_outlined", 22,
                                              ui::Rgba::fromArgb(report_colors::teal))),
                    Gtk::PACK_SHRINK);
  title->pack_start(reportLabel(kPgxPanelTitle, {.size = 16, .weight = 600}),
                    Gtk::PACK_EXPAND_WIDGET);
  body.pack_start(*title, Gtk::PACK_SHRINK);
  // An empty std::function converts to false, which marks a genome without the full panel. This
  // one flag picks the text, the button label and the click action, so the three can't disagree.
  const bool hasPanel = static_cast<bool>(links_.onOpenPgxPanel);
  body.pack_start(
      reportLabel(hasPanel ? "You have the full pharmacogenomic panel, with star alleles and "
                             "drug-by-drug guidance."
                           : "This report covers a few well-known drug genes. The full "
                             "pharmacogenomic panel reads star alleles across all major drug "
                             "genes and needs whole-genome sequencing.",
                  {.size = 14}),
      Gtk::PACK_SHRINK);
  auto* button =
      Gtk::manage(new Gtk::Button(hasPanel ? "Open your PGx panel" : "About the PGx panel"));
  button->set_relief(Gtk::RELIEF_NONE);
  button->set_halign(Gtk::ALIGN_START);
  button->set_name("carrier-pgx-button");
  ui::setWidgetCss(*button, "color: #008080; font-weight: 600;");
  // The check matters because calling an empty std::function throws std::bad_function_call. The
  // other branch opens the web page as a task started in this view's scope_.
  button->signal_clicked().connect([this, hasPanel] {
    if (hasPanel)
      links_.onOpenPgxPanel();
    else
      scope_.spawn(openInBrowser(launcher_, links_.pgxPanelPageUrl));
  });
  body.pack_start(*button, Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("carrier-pgx-panel");
  return *card;
}

ReportViewBuilder carrierReportViewBuilder(const desktop::Launcher& launcher,
                                           CarrierViewLinks links) {
  return panelViewBuilder<CarrierReportView>(launcher, std::move(links));
}

}  // namespace ov
