/*
 * Builds the medication tab from two reports: the findings become one profile per medication, the
 * query narrows them, and the result feeds a treatment map, a detail card and a bar chart. The
 * profiles live in profiles_, while kept_ holds pointers into that vector, so it must not be
 * reassigned or grown once kept_ is filled. The selection is not stored here: the map and the
 * card's close button report changes through onSelect_, and the card shown follows the value given
 * at construction. Only the bars are rebuilt later, when the width offered changes enough.
 */
#include "app/legacy_reports/panels/drug_view.h"

#include <atkmm/object.h>
#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <sigc++/adaptors/track_obj.h>

#include <algorithm>
#include <cstdlib>

#include "app/legacy_reports/panels/depression_logic.h"
#include "app/legacy_reports/panels/depression_view_texts.h"
#include "app/legacy_reports/panels/diverging_drug_bars.h"
#include "app/legacy_reports/panels/side_effect_logic.h"
#include "app/legacy_reports/panels/treatment_map.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/finding_row.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_section_title.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "ui/discard_child.h"
#include "ui/icon.h"

namespace ov {

namespace {

const ReportTextStyle kSlate14{.size = 14, .color = report_colors::slate};

}  // namespace

DrugsSection::DrugsSection(const LegacyReport& report,
                           const std::optional<LegacyReport>& sideEffects, const ReportQuery& query,
                           const desktop::Launcher& launcher,
                           const std::optional<std::string>& population, Gtk::Widget& filters,
                           const std::optional<std::string>& selected, OnSelect onSelect)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      query_(query),
      launcher_(launcher),
      onSelect_(std::move(onSelect)) {
  // The order matters from here on: profiles_ has to be complete before kept_ is taken from it,
  // and kept_ before the map, the detail card and buildBars(), which all read it.
  set_name("drugs-section");
  // Both lists go through the same population filter before the profiles are built, so scores and
  // study counts rest on the same choice. Without a side-effect report the second list is empty,
  // and the profiles then come from the response studies alone.
  profiles_ = buildDrugProfiles(forPopulation(findingsOf(report), population),
                                sideEffects ? forPopulation(findingsOf(*sideEffects), population)
                                            : std::vector<LegacyFinding>{});
  kept_ = matchingProfiles(profiles_, query_);

  // Map and detail card exist only with a side-effect report, since a dot needs a risk score as
  // well. Without one the section starts at the filters, even if a medication is selected.
  if (sideEffects) {
    pack_start(*Gtk::manage(new ReportSectionTitle(
                   "Treatment map",
                   std::string("Each dot is a medication with both kinds of studies. The lower "
                               "right is the most favorable corner: studies point to a better "
                               "response and you carry fewer side-effect risk alleles. Bigger "
                               "dots have more studies. Tap a dot for details."))),
               Gtk::PACK_SHRINK);
    std::vector<MapItem> items;
    for (const DrugProfile* p : kept_) {
      // onMap() is true only when both scores have a value, which is what allows the two optionals
      // to be dereferenced without another check. A medication with just one kind of score gets no
      // dot but can still have a bar.
      if (p->onMap())
        items.push_back({p->name(), p->studies(), *p->responseScore(), *p->riskScore()});
    }
    Gtk::Widget* content = nullptr;
    if (items.empty()) {
      auto& text = reportLabel(
          "No medication has both response and side-effect studies that "
          "could be read from your data.",
          kSlate14);
      text.set_name("treatment-map-empty");
      content = &text;
    } else {
      content = Gtk::manage(new TreatmentMap(
          std::move(items), selected,
          [this](std::optional<std::string> name) { onSelect_(std::move(name)); }));
    }
    pack_start(*Gtk::manage(new ReportCard(*content, 12)), Gtk::PACK_SHRINK);
    // The selected medication is looked up among the kept profiles, not among the dots. If the
    // query has filtered it out, no card is shown. One that is kept but has no dot still gets its
    // card.
    if (selected) {
      const auto it = std::find_if(kept_.begin(), kept_.end(),
                                   [&](const DrugProfile* p) { return p->name() == *selected; });
      if (it != kept_.end())
        pack_start(detailCard(**it), Gtk::PACK_SHRINK);
    }
  }
  pack_start(filters, Gtk::PACK_SHRINK);
  pack_start(*Gtk::manage(new ReportSectionTitle(
                 "Response by medication",
                 std::string("Studies pointing to a better response grow to the right, reduced "
                             "to the left. Class-wide studies (e.g. all SSRIs) count for every "
                             "drug in the class. Tap a row for its studies."))),
             Gtk::PACK_SHRINK);
  // barsHolder_ is a member, not a managed widget, so it stays the same object while buildBars()
  // swaps its content.
  pack_start(*Gtk::manage(new ReportCard(barsHolder_, 12)), Gtk::PACK_SHRINK);
  // No width has been allocated yet, so this first build uses the fallback of 600.
  // on_size_allocate() replaces it once the real width is known.
  buildBars();
}

// Rebuilds the bars when the width has moved more than 40 pixels from the width last recorded, not
// from the previous allocation. After 640, a width of 670 changes nothing, but 690 does. Small
// steps add up: 640, 660, 681 triggers at 681, which is 41 away.
void DrugsSection::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  // The name column of the bars follows the width offered.
  const int width = barsHolder_.get_allocated_width();
  // GTK reports a width of 1 for a widget that has not been allocated, so that value is ignored.
  if (width > 1 && std::abs(width - barsWidth_) > 40) {
    // Recorded before the rebuild runs, so further allocations at about the same width do not
    // queue another one.
    barsWidth_ = width;
    // Replacing children in the middle of a size allocation would request a new layout while this
    // one is still running, so the work waits for the idle handler. track_obj ties the slot to
    // this section: if the section is destroyed first, the callback is dropped instead of running
    // on a dead object.
    Glib::signal_idle().connect_once(sigc::track_obj([this] { buildBars(); }, *this));
  }
}

// Replaces everything in barsHolder_ with a chart for the current width, or with a message when
// there is nothing to draw. Runs once from the constructor and again after larger width changes.
void DrugsSection::buildBars() {
  // get_children() returns a separate vector, so children can be discarded while looping over it.
  for (Gtk::Widget* child : barsHolder_.get_children())
    ui::discardChild(barsHolder_, *child);
  const auto bars = barProfiles(kept_);
  if (bars.empty()) {
    // The message depends on the query: without one the data itself has no bars to offer, with one
    // the search is named as the reason.
    auto& text = reportLabel(query_.isEmpty() ? std::string("No readable response studies.")
                                              : "No medications match " + quotedQuery(query_) + ".",
                             kSlate14);
    text.set_name("drug-bars-empty");
    barsHolder_.pack_start(text, Gtk::PACK_SHRINK);
  } else {
    barsHolder_.pack_start(
        *Gtk::manage(new DivergingDrugBars(bars, query_, barsWidth_ > 0 ? barsWidth_ : 600,
                                           [this](const DrugProfile& p) { openStudies(p); })),
        Gtk::PACK_SHRINK);
  }
  // GTK widgets start out hidden, and a rebuild happens after the section was first shown, so the
  // new content has to be shown here.
  barsHolder_.show_all();
}

Gtk::Widget& DrugsSection::detailCard(const DrugProfile& profile) {
  auto* column = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  head->pack_start(reportLabel(profile.name(), {.size = 17, .weight = 600}),
                   Gtk::PACK_EXPAND_WIDGET);
  auto* close = Gtk::manage(new Gtk::Button());
  close->set_relief(Gtk::RELIEF_NONE);
  close->add(*Gtk::manage(new ui::Icon("close", 20, ui::Rgba::fromArgb(report_colors::slate))));
  // The button holds only an icon, so the tooltip and the accessible name carry its meaning for
  // pointer and screen reader users.
  close->set_tooltip_text("Close");
  close->get_accessible()->set_name("Close");
  close->set_name("drug-detail-close");
  // Closing only reports an empty selection. The card itself stays until the owner of the
  // selection reacts.
  close->signal_clicked().connect([this] { onSelect_(std::nullopt); });
  head->pack_end(*close, Gtk::PACK_SHRINK);
  column->pack_start(*head, Gtk::PACK_SHRINK);
  column->pack_start(reportLabel(drugDetailText(profile), {.size = 14}), Gtk::PACK_SHRINK);
  auto* studies = Gtk::manage(new Gtk::Button());
  auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
  inner->pack_start(*Gtk::manage(new ui::Icon("article", 18, ui::palette::kTeal)),
                    Gtk::PACK_SHRINK);
  // The number is the sum of both study lists, the same rows openStudies() puts in the sheet: 3
  // response and 2 side-effect studies read "See 5 studies" and give five tiles.
  inner->pack_start(
      *Gtk::manage(new Gtk::Label("See " + std::to_string(profile.studies()) + " studies")),
      Gtk::PACK_SHRINK);
  studies->add(*inner);
  studies->set_halign(Gtk::ALIGN_START);
  studies->set_name("drug-detail-studies");
  // The handler keeps a copy of the name and finds the profile again on each click, so it does not
  // depend on the reference passed to detailCard(). It searches profiles_, which also holds
  // medications the query left out.
  studies->signal_clicked().connect([this, name = profile.name()] {
    for (const DrugProfile& p : profiles_) {
      if (p.name() == name) {
        openStudies(p);
        return;
      }
    }
  });
  column->pack_start(*studies, Gtk::PACK_SHRINK);
  auto* card = Gtk::manage(new ReportCard(*column));
  card->set_name("drug-detail");
  return *card;
}

// Builds the card of one study. `response` chooses the allele whose copies are counted, the pip
// color, the status and the context text, so it must match the list the row came from.
Gtk::Widget& DrugsSection::studyTile(const LegacyFinding& row, bool response) {
  auto* tile = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6));
  tile->set_name("drug-study");
  FindingRowOptions options;
  options.spacing = 10;
  options.runSpacing = 6;
  options.geneStyle = {.size = 14, .weight = 600};
  options.rsidStyle = {.size = 12, .color = report_colors::slate};
  options.genotypeStyle = {.size = 12};
  StatusSpec status;
  std::string context;
  if (response) {
    options.copies = responseAlleleCopies(row);
    options.pipColor = report_colors::teal;
    options.alleleName = "response allele";
    status = responseStatus(predictedResponse(row));
    context = responseStudyContext(row);
  } else {
    options.copies = riskAlleleCopies(row);
    options.pipColor = report_colors::red;
    options.alleleName = "risk allele";
    status = riskStatus(sideEffectRisk(row));
    context = row.field("sideEffects");
  }
  // The sheet lists all studies of the medication, whether or not they contain the search text, so
  // the row gets an empty query instead of query_.
  tile->pack_start(*Gtk::manage(new FindingRow(row, ReportQuery::empty(), options)),
                   Gtk::PACK_SHRINK);
  // The context is joined to the status with a dot only when there is one, so a study without
  // context does not end in a loose separator.
  tile->pack_start(*Gtk::manage(new StatusBadge(
                       status, context.empty() ? status.label : status.label + " · " + context)),
                   Gtk::PACK_SHRINK);
  if (const std::string highlight = row.field("publicationHighlight"); !highlight.empty())
    tile->pack_start(reportLabel(highlight, {.size = 13}), Gtk::PACK_SHRINK);
  if (const std::string citation = row.field("citation"); !citation.empty())
    tile->pack_start(*Gtk::manage(new CitationLink(citation, launcher_)), Gtk::PACK_SHRINK);
  return *Gtk::manage(new ReportCard(*tile, 12));
}

// Opens a sheet with the studies of one medication, reached from a bar row or from the detail
// card. Response studies come first, the medication's own before the class-wide ones, as the
// profile orders them. A kind without studies gets no heading.
void DrugsSection::openStudies(const DrugProfile& profile) {
  auto* body = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
  body->set_name("drug-studies-sheet");
  body->pack_start(reportLabel(profile.name(), {.size = 20, .weight = 600}), Gtk::PACK_SHRINK);
  if (!profile.classes().empty()) {
    std::vector<std::string> labels;
    // Profiles hold class keys. The text shown to the user comes from treatmentClassInfo().
    for (const auto& key : profile.classes())
      labels.push_back(treatmentClassInfo(key).label);
    body->pack_start(reportLabel(joinTexts(labels, " · "), kSlate14), Gtk::PACK_SHRINK);
  }
  if (!profile.responseRows().empty()) {
    body->pack_start(*Gtk::manage(new ReportSectionTitle("Response studies")), Gtk::PACK_SHRINK);
    for (const auto& row : profile.responseRows())
      body->pack_start(studyTile(row, true), Gtk::PACK_SHRINK);
  }
  if (!profile.sideEffectRows().empty()) {
    body->pack_start(*Gtk::manage(new ReportSectionTitle("Side-effect studies")), Gtk::PACK_SHRINK);
    for (const auto& row : profile.sideEffectRows())
      body->pack_start(studyTile(row, false), Gtk::PACK_SHRINK);
  }
  ui::SheetOptions options;
  options.extent = {0.25, 0.75, 0.95};
  options.maxWidth = 760;
  showReportSheet(*this, *body, options);
}

}  // namespace ov
