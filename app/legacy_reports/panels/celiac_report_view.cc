/*
 * Builds the celiac panel as a column of GTK cards from a stored report, a search query and two
 * fold flags. The constructor keeps its inputs and calls build(), which empties the panel, derives
 * the group call once and packs the cards from top to bottom. The hero and chart cards share that
 * call, while the types, markers and genes cards read the report themselves. A click on a fold
 * head goes through update() with a lambda that flips one flag in the view state, and the card
 * methods read the flags when they run. Widgets come from Gtk::manage, so the container each one
 * is packed into owns it.
 */
#include "app/legacy_reports/panels/celiac_report_view.h"

#include "app/legacy_reports/panels/antibody_bar.h"
#include "app/legacy_reports/panels/rule_text.h"
#include "app/legacy_reports/widgets/allele_pips.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/fixed_width.h"
#include "ui/icon.h"
#include "ui/width_builder.h"
#include "ui/wrap_box.h"

namespace ov {

namespace {

constexpr std::uint32_t kBarGrey = 0xFF90A4AE;
const ReportTextStyle kSlate12{.size = 12, .color = report_colors::slate};
const ReportTextStyle kSlate13{.size = 13, .color = report_colors::slate};

// The standing's numeric value is the index into the table, so the rows must stay in the order of
// the CeliacStanding enumerators. For example, higherRisk has the value 2 and picks the red row. A
// new standing needs its row at the matching position.
const StatusSpec& heroStatus(CeliacStanding standing) {
  static const StatusSpec kSpecs[] = {
      {"Your group couldn't be set", report_colors::grey, "help_outline"},
      {"Celiac is very unlikely for you", report_colors::green, "check_circle_outline"},
      {"You carry a higher-risk gene combination", report_colors::red, "trending_up"},
      {"You carry a celiac risk gene type", report_colors::amber, "adjust"},
  };
  return kSpecs[static_cast<int>(standing)];
}

// The box is managed but has no parent yet: the caller must pack it into a container, which then
// deletes it.
Gtk::Box& column(int spacing) {
  return *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing));
}

// Returns the widget it was given, so that a row method can wrap its result in the return
// statement.
Gtk::Widget& rowMargins(Gtk::Widget& row) {
  row.set_margin_start(16);
  row.set_margin_end(16);
  row.set_margin_top(10);
  row.set_margin_bottom(10);
  return row;
}

// The head of a folding card: title, subtitle and the fold icon.
Gtk::Widget& foldingHead(const std::string& title, const std::string& subtitle, bool open) {
  auto& titles = column(4);
  titles.pack_start(reportLabel(title, {.size = 16, .weight = 600}), Gtk::PACK_SHRINK);
  titles.pack_start(reportLabel(subtitle, kSlate13), Gtk::PACK_SHRINK);
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  // The titles take all spare width, which pushes the fold arrow to the far edge. The open flag
  // affects the arrow alone; showing or hiding the rows is up to the card.
  head->pack_start(titles, Gtk::PACK_EXPAND_WIDGET);
  head->pack_end(foldArrow(open), Gtk::PACK_SHRINK);
  head->set_margin_start(16);
  head->set_margin_end(16);
  head->set_margin_top(16);
  head->set_margin_bottom(16);
  return *head;
}

}  // namespace

CeliacReportView::CeliacReportView(LegacyReport report, ReportQuery query,
                                   const desktop::Launcher& launcher, CeliacCitations citations,
                                   std::shared_ptr<CeliacViewState> state)
    : PanelView(launcher, std::move(state)),
      report_(std::move(report)),
      query_(std::move(query)),
      citations_(std::move(citations)) {
  set_name("celiac-report-view");
  // This must come last, because build() reads the report, query and citations. Called from a
  // constructor, the virtual call runs this class's build(), not an override in a derived class.
  build();
}

void CeliacReportView::build() {
  // get_children() returns a list of its own, so discarding children doesn't disturb the loop.
  // Without this step a second build would add its cards below the old ones.
  for (Gtk::Widget* child : get_children())
    ui::discardChild(*this, *child);
  // The call lives only as long as this method, so the cards must copy whatever they need from it
  // later.
  const GroupCall call = celiacGroup(report_);
  const auto groups = interpretation(report_);
  pack_start(heroCard(call), Gtk::PACK_SHRINK);
  // Without groups there is nothing to scale the bars against, so the chart is left out
  // altogether.
  if (!groups.empty())
    pack_start(chartCard(groups, call), Gtk::PACK_SHRINK);
  pack_start(typesCard(), Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle("Details")), Gtk::PACK_SHRINK);
  pack_start(markersCard(), Gtk::PACK_SHRINK);
  // A null result means that no gene row passed the query, and the card is then skipped.
  if (Gtk::Widget* genes = genesCard())
    pack_start(*genes, Gtk::PACK_SHRINK);
  pack_start(reportLabel(kGenesOnlyNote, kSlate12), Gtk::PACK_SHRINK);
  // GTK 3 widgets start out hidden, so the new cards need this after every build.
  show_all();
}

Gtk::Widget& CeliacReportView::heroCard(const GroupCall& call) {
  auto& body = column(10);
  const ReportTextStyle captionStyle{.size = 12, .weight = 600, .color = report_colors::slate};
  auto& caption = reportLabel("YOUR HLA-DQ GROUP", captionStyle);
  ui::setWidgetCss(caption, captionStyle.css() + " letter-spacing: 0.6px;");
  body.pack_start(caption, Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(call.group ? call.group->group : "Not determined from your data",
                              {.size = 20, .weight = 600}),
                  Gtk::PACK_SHRINK);
  auto* badge = Gtk::manage(new StatusBadge(heroStatus(celiacStanding(call))));
  // Without this alignment the vertical box would stretch the badge across the whole card.
  badge->set_halign(Gtk::ALIGN_START);
  body.pack_start(*badge, Gtk::PACK_SHRINK);
  // Without a group this text is the call's own note, which is why the note is handled further
  // down only when there is a group.
  body.pack_start(reportLabel(celiacExplanation(call), {.size = 14}), Gtk::PACK_SHRINK);
  if (call.group) {
    body.pack_start(reportLabel(celiacStudySentence(*call.group), {.size = 14}), Gtk::PACK_SHRINK);
    body.pack_start(*Gtk::manage(new CitationLink(citations_.groupStudyUrl, launcher_)),
                    Gtk::PACK_SHRINK);
    // The two branches exclude each other so that the note appears once: legacyGroupText() already
    // appends it to the sentence about the older report.
    if (call.differsFromOriginal()) {
      auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
      auto* icon =
          Gtk::manage(new ui::Icon("info_outline", 18, ui::Rgba::fromArgb(report_colors::teal)));
      // Keeps the icon at the first line when the text beside it wraps.
      icon->set_valign(Gtk::ALIGN_START);
      box->pack_start(*icon, Gtk::PACK_SHRINK);
      box->pack_start(reportLabel(legacyGroupText(call), {.size = 13}), Gtk::PACK_EXPAND_WIDGET);
      box->set_name("celiac-legacy-group");
      ui::setWidgetCss(*box,
                       "background-color: #F7FAFA; border: 1px solid #E1E5E8; border-radius: 8px; "
                       "padding: 10px;");
      body.pack_start(*box, Gtk::PACK_SHRINK);
    } else if (call.note) {
      body.pack_start(reportLabel(*call.note, kSlate12), Gtk::PACK_SHRINK);
    }
  }
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("celiac-hero");
  return *card;
}

Gtk::Widget& CeliacReportView::chartCard(const std::vector<CeliacGroup>& groups,
                                         const GroupCall& call) {
  auto& body = column(8);
  body.pack_start(reportLabel(kChartTitle, {.size = 16, .weight = 600}), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(kChartSubtitle, kSlate13), Gtk::PACK_SHRINK);
  // One scale for all bars makes them comparable: the group with the largest antibodyPct fills its
  // track and the others take their share of it.
  const double scale = antibodyScale(groups);
  for (const CeliacGroup& group : groups) {
    // The match is by group name, and no bar is marked when the call has no group.
    const bool yours = call.group && call.group->group == group.group;
    // The lambda captures by value because the builder can call it after this method has returned,
    // when the groups vector of build() is gone. It creates a fresh line on each call, with 560 as
    // the single breakpoint between the two layouts.
    auto* bar = Gtk::manage(new ui::WidthBuilder(
        std::vector<double>{560}, ui::Boundary::atLeast,
        [group, yours, scale](int widthClass, int) -> Gtk::Widget* {
          auto* name = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4));
          if (yours)
            name->pack_start(
                *Gtk::manage(new ui::Icon("place", 16, ui::Rgba::fromArgb(report_colors::teal))),
                Gtk::PACK_SHRINK);
          auto& label = reportLabel(group.group + (yours ? " (you)" : ""),
                                    {.size = 13, .weight = yours ? 700 : 400});
          // The line limit takes effect only together with ellipsizing, so both calls are needed
          // to keep a long name to two lines.
          label.set_lines(2);
          label.set_ellipsize(Pango::ELLIPSIZE_END);
          name->pack_start(label, Gtk::PACK_EXPAND_WIDGET);

          auto* track = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
          track->pack_start(*Gtk::manage(new AntibodyBar(group.antibodyPct, scale,
                                                         yours ? report_colors::teal : kBarGrey,
                                                         groupBarLabel(group, yours))),
                            Gtk::PACK_EXPAND_WIDGET);
          auto& figures =
              reportLabel(groupFigures(group), {.size = 12, .weight = yours ? 700 : 400});
          // A common minimum width for the figures lets the tracks end at the same x, as long as
          // no text needs more than 112.
          figures.set_size_request(112, -1);
          track->pack_start(figures, Gtk::PACK_SHRINK);

          const bool beside = widthClass == 1;
          auto* line = Gtk::manage(new Gtk::Box(
              beside ? Gtk::ORIENTATION_HORIZONTAL : Gtk::ORIENTATION_VERTICAL, beside ? 10 : 3));
          // Beside, the names share one fixed column so that every bar starts at the same x.
          if (beside) {
            // This local variable hides the column() helper inside the block.
            auto* column = Gtk::manage(new ui::FixedWidth(200));
            column->add(*name);
            line->pack_start(*column, Gtk::PACK_SHRINK);
          } else {
            line->pack_start(*name, Gtk::PACK_SHRINK);
          }
          // In a horizontal line the track takes the width left by the names. In a vertical one,
          // expanding would claim height instead, so it shrinks.
          line->pack_start(*track, beside ? Gtk::PACK_EXPAND_WIDGET : Gtk::PACK_SHRINK);
          line->set_name(beside ? "celiac-bar-beside" : "celiac-bar-above");
          // The line can be created after the show_all() in build() has run, and would then stay
          // hidden.
          line->show_all();
          return line;
        }));
    bar->set_margin_top(4);
    bar->set_margin_bottom(4);
    body.pack_start(*bar, Gtk::PACK_SHRINK);
  }
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("celiac-chart");
  return *card;
}

Gtk::Widget& CeliacReportView::typesCard() {
  auto& body = column(8);
  body.pack_start(reportLabel(kTypesTitle, {.size = 16, .weight = 600}), Gtk::PACK_SHRINK);
  body.pack_start(reportLabel(kTypesSubtitle, kSlate13), Gtk::PACK_SHRINK);
  for (const auto& [type, copies] : typesFound(report_)) {
    auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
    auto& label = reportLabel(dqLabel(type), {.size = 14, .weight = 600});
    // The minimum width lines up the dots of all rows, since the labels differ in length.
    label.set_size_request(64, -1);
    line->pack_start(label, Gtk::PACK_SHRINK);
    // Red marks the types that carry risk on their own. DQ7 stays slate although it adds risk next
    // to DQ2.2, because the colour is chosen per type and not per pair.
    const bool risk = type == DqType::dq25 || type == DqType::dq22 || type == DqType::dq8;
    auto* pips = Gtk::manage(new AllelePips(
        copies, 2, risk ? report_colors::red : report_colors::slate, dqLabel(type) + " type"));
    pips->set_valign(Gtk::ALIGN_CENTER);
    line->pack_start(*pips, Gtk::PACK_SHRINK);
    line->pack_start(reportLabel(dqExplanation(type), {.size = 13}), Gtk::PACK_EXPAND_WIDGET);
    body.pack_start(*line, Gtk::PACK_SHRINK);
  }
  auto* card = Gtk::manage(new ReportCard(body));
  card->set_name("celiac-types");
  return *card;
}

// Unlike genesCard(), this card is shown even when no row matches, with a count of 0 and the
// citation link as its sole row.
Gtk::Widget& CeliacReportView::markersCard() {
  std::vector<Gtk::Widget*> rows;
  for (const auto& row : hlaRows(report_)) {
    if (query_.matches(celiacSearchFields(row)))
      rows.push_back(&markerRow(row));
  }
  // The title is made before the link joins the rows, so the link isn't counted. With 3 of 5
  // markers matching the query it reads "HLA markers (3)".
  const std::string title = "HLA markers (" + std::to_string(rows.size()) + ")";
  // A search opens the card so that its matches can be seen. The saved flag isn't changed by this,
  // so the card goes back to it once the query is empty.
  const bool open = state_->markersOpen || !query_.isEmpty();
  auto* link = Gtk::manage(new CitationLink(citations_.tagStudyUrl, launcher_));
  link->set_margin_start(16);
  link->set_margin_end(16);
  link->set_margin_bottom(12);
  rows.push_back(link);
  auto& card = foldingCard(
      foldingHead(
          title,
          "The tag SNPs used to detect each HLA-DQ type (" + citations_.tagStudyCitation + ").",
          open),
      title, open, [this] { update([](CeliacViewState& s) { s.markersOpen = !s.markersOpen; }); },
      rows);
  card.set_name("celiac-markers");
  return card;
}

Gtk::Widget* CeliacReportView::genesCard() {
  std::vector<Gtk::Widget*> rows;
  for (const auto& row : geneRows(report_)) {
    if (query_.matches(celiacSearchFields(row)))
      rows.push_back(&geneRow(row));
  }
  // An empty card would say nothing, so build() gets null and packs none.
  if (rows.empty())
    return nullptr;
  const std::string title = "Other genes with small effects (" + std::to_string(rows.size()) + ")";
  // The same rule as for the markers: a query overrides a closed flag without changing it.
  const bool open = state_->genesOpen || !query_.isEmpty();
  auto& card = foldingCard(
      foldingHead(title, kOtherGenesSubtitle, open), title, open,
      [this] { update([](CeliacViewState& s) { s.genesOpen = !s.genesOpen; }); }, rows);
  card.set_name("celiac-genes");
  return &card;
}

Gtk::Widget& CeliacReportView::markerRow(const LegacyFinding& row) {
  auto* line =
      Gtk::manage(new ui::WrapBox(10, 6, ui::WrapAlignment::start, ui::WrapCrossAlignment::center));
  line->set_name("celiac-marker-row");
  line->add(
      *Gtk::manage(new HighlightedText(row.displayRsid(), query_, {.size = 14, .weight = 600})));
  // The haplotype is optional, and an empty label would still take up spacing in the wrap box.
  if (const std::string haplotype = row.field("haplotype"); !haplotype.empty())
    line->add(*Gtk::manage(new HighlightedText(haplotype, query_, kSlate12)));
  const std::string allele = row.field("positiveAllele");
  // The number of filled dots is derived from the zygosity, out of two possible copies.
  line->add(*Gtk::manage(new AllelePips(diploidCopies(row.zygosity), 2, report_colors::slate,
                                        "tag allele " + allele)));
  line->add(reportLabel(celiacGenotypeText(row.genotype) + " · tag allele " + allele +
                            (row.isImputed() ? " · imputed" : ""),
                        {.size = 12}));
  return rowMargins(*line);
}

Gtk::Widget& CeliacReportView::geneRow(const LegacyFinding& row) {
  FindingRowOptions options;
  // Here the count comes from a field stored with the finding, whereas markerRow() works it out
  // from the zygosity. The two can't be swapped without checking that they count the same allele.
  options.copies = wholeNumberField(row, "riskAlleleCopies");
  options.pipColor = report_colors::amber;
  options.alleleName = "risk allele " + row.field("riskAllele");
  options.rsidText = row.displayRsid();
  options.genotypeText = celiacGenotypeText(row.genotype) + geneRowDetail(row);
  options.genotypeStyle = {.size = 12};
  options.spacing = 10;
  options.runSpacing = 6;
  return rowMargins(*Gtk::manage(new FindingRow(row, query_, options)));
}

ReportViewBuilder celiacReportViewBuilder(const desktop::Launcher& launcher,
                                          CeliacCitations citations) {
  // The launcher and citations are fixed here for all views of this builder. The report, the query
  // and the state are the constructor arguments that still have to come from its user.
  return panelViewBuilder<CeliacReportView>(launcher, std::move(citations));
}

}  // namespace ov
