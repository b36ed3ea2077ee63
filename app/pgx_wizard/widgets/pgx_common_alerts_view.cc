/*
 * Shows matched common alerts as expandable cards grouped by severity, or an empty state when the
 * list is empty. The constructor places a header above the search frame; renderRows filters the
 * full list, then rebuilds header and cards, both at the start and when the frame reports new
 * text. card() builds one alert in its section's colour, and its guideline button hands the
 * address to openUrl_. The filter text lives in filterText_ and is also passed to the owner.
 */
#include "app/pgx_wizard/widgets/pgx_common_alerts_view.h"

#include <gtkmm/button.h>
#include <gtkmm/expander.h>
#include <gtkmm/scrolledwindow.h>

#include "app/pgx_wizard/pgx_result_filters.h"
#include "app/pgx_wizard/pgx_text.h"
#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_result_frame.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"

namespace ov {
namespace {

// Compares without regard to case, so "cpic" and "CPIC" both give blue; a source not listed here
// gets grey.
ui::Rgba sourceColour(const std::string& source) {
  // Only a to z are changed, by arithmetic, so the result does not depend on the locale and other
  // bytes pass through as they are.
  const std::string upper = [&] {
    std::string u = source;
    for (char& c : u)
      c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return u;
  }();
  if (upper == "CPIC")
    return pgx::kBlue;
  if (upper == "FDA")
    return pgx::kPurple;
  if (upper == "DPWG")
    return ui::palette::kTeal;
  return ui::palette::kGrey;
}

Gtk::Widget* detailRow(const std::string& label, const std::string& value) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* name =
      pgx::text(label + ":", {.size = 13, .weight = 500, .colour = ui::palette::kTextGrey});
  // A minimum width of 120 lines up the values of successive rows; -1 leaves the height to the
  // text.
  name->set_size_request(120, -1);
  row->pack_start(*name, Gtk::PACK_SHRINK);
  row->pack_start(*pgx::text(value, {.size = 13}), Gtk::PACK_EXPAND_WIDGET);
  return row;
}

}  // namespace

PgxCommonAlertsView::PgxCommonAlertsView(std::vector<MatchedCommonAlert> alerts,
                                         std::string filterText,
                                         std::function<void(const std::string&)> onFilterChanged,
                                         std::function<void(const std::string& url)> openUrl)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      alerts_(std::move(alerts)),
      filterText_(std::move(filterText)),
      onFilterChanged_(std::move(onFilterChanged)),
      openUrl_(std::move(openUrl)) {
  set_name("pgx-common-alerts");
  // With nothing to filter, no frame is made and renderRows is not run, so renderRows can count on
  // alerts_ holding at least one alert.
  if (alerts_.empty()) {
    pack_start(*pgxEmptyState(
                   "check_circle", pgx::kGreen, "No Common PGx Alerts",
                   {"Based on your genetic profile, you do not have any of the top 100 common "
                    "pharmacogenomic alerts.",
                    "This means your CYP enzyme activity is normal for the most commonly affected "
                    "medications."}),
               Gtk::PACK_EXPAND_WIDGET);
    pack_start(*Gtk::make_managed<PgxDisclaimer>(), Gtk::PACK_SHRINK);
    return;
  }
  auto* frame = Gtk::make_managed<PgxResultFrame>("pgx-common-alerts-frame",
                                                  "Search alerts by drug, gene, or category...",
                                                  [this](const std::string& text) {
                                                    // The member must be set first, as renderRows reads
                                                    // it for both the filter and the no-match text.
                                                    filterText_ = text;
                                                    onFilterChanged_(text);
                                                    renderRows();
                                                  });
  // The header stands above the search field.
  header_.set_margin_start(16);
  header_.set_margin_top(12);
  pack_start(header_, Gtk::PACK_SHRINK);
  frame->setBody(rows_);
  pack_start(*frame, Gtk::PACK_EXPAND_WIDGET);
  renderRows();
}

void PgxCommonAlertsView::renderRows() {
  // Both boxes are emptied, since the header carries the number of matches and changes with the
  // filter as well.
  for (Gtk::Widget* child : rows_.get_children())
    ui::discardChild(rows_, *child);
  for (Gtk::Widget* child : header_.get_children())
    ui::discardChild(header_, *child);
  const auto filtered = pgx::filterCommonAlerts(alerts_, filterText_);
  header_.pack_start(*Gtk::make_managed<ui::Icon>("warning", 20, ui::palette::kOrange),
                     Gtk::PACK_SHRINK);
  auto* title = pgx::text(pgx::commonAlertsHeader(filtered.size()), {.size = 16, .weight = 700});
  title->set_name("pgx-common-alerts-header");
  header_.pack_start(*title, Gtk::PACK_SHRINK);
  // The array order is the order on screen. severity is the key handed to severitySection and
  // label the text on the badge; a further severity needs an entry here to get its own section.
  const struct {
    const char* severity;
    const char* label;
    ui::Rgba colour;
  } sections[] = {{"critical", "CRITICAL", ui::palette::kRed},
                  {"major", "MAJOR", ui::palette::kOrange},
                  {"moderate", "MODERATE", pgx::kDarkAmber}};
  for (const auto& section : sections) {
    const auto alerts = pgx::severitySection(filtered, section.severity);
    // Skipped whole, so a severity without matches leaves no badge with a zero.
    if (alerts.empty())
      continue;
    // Two matching major alerts give "MAJOR (2)"; the count is of the filtered alerts, not of the
    // full list.
    auto* badge = pgx::tag(std::string(section.label) + " (" + std::to_string(alerts.size()) + ")",
                           section.colour, "warning");
    badge->set_margin_top(8);
    rows_.pack_start(*badge, Gtk::PACK_SHRINK);
    for (const MatchedCommonAlert& alert : alerts)
      rows_.pack_start(*card(alert, section.colour), Gtk::PACK_SHRINK);
  }
  // The message is built from the filter text, so it is shown only when there is one.
  if (filtered.empty() && !filterText_.empty()) {
    auto* none = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    none->pack_start(*Gtk::make_managed<ui::Icon>("search_off", 20, ui::palette::kGrey),
                     Gtk::PACK_SHRINK);
    none->pack_start(
        *pgx::text(pgx::noAlertsMatch(filterText_), {.size = 14, .colour = ui::palette::kTextGrey}),
        Gtk::PACK_SHRINK);
    none->set_margin_top(24);
    none->set_halign(Gtk::ALIGN_CENTER);
    rows_.pack_start(*none, Gtk::PACK_SHRINK);
  }
  // The new children start hidden, so both boxes have to be shown again after each redraw.
  header_.show_all();
  rows_.show_all();
}

// Builds a collapsed card: the expander's label widget, with title, source, status and category,
// stays in view, and the body appears on opening. The colour comes from the section, so border,
// recommendation heading and tint match the badge above the card.
Gtk::Widget* PgxCommonAlertsView::card(const MatchedCommonAlert& alert, ui::Rgba colour) {
  const CommonPgxAlertDefinition& d = alert.definition;
  auto* frame = Gtk::make_managed<Gtk::Box>();
  frame->set_name("pgx-common-alert-card");
  // border-left has to come after border, which would otherwise reset the left side to 1px and the
  // paler colour.
  ui::setWidgetCss(*frame, "border: 1px solid " + colour.withAlpha(0.4).css() +
                               "; border-left: 4px solid " + colour.css() +
                               "; border-radius: 10px; padding: 8px;");
  auto* expander = Gtk::make_managed<Gtk::Expander>();
  frame->pack_start(*expander, Gtk::PACK_EXPAND_WIDGET);
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* titleRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  // The title takes the spare width, which keeps the source tag at the right edge.
  titleRow->pack_start(*pgx::text(d.gene + " - " + d.drug, {.size = 15, .weight = 700}),
                       Gtk::PACK_EXPAND_WIDGET);
  titleRow->pack_end(*pgx::tag(d.source, sourceColour(d.source)), Gtk::PACK_SHRINK);
  head->pack_start(*titleRow, Gtk::PACK_SHRINK);
  head->pack_start(
      *pgx::text("Your status: " + alert.phenotype, {.size = 13, .colour = ui::palette::kTextGrey}),
      Gtk::PACK_SHRINK);
  head->pack_start(*pgx::text(d.alertCategory, {.size = 12, .colour = ui::palette::kGrey}),
                   Gtk::PACK_SHRINK);
  expander->set_label_widget(*head);
  // The card shows its severity only by colour, so the accessible name says it in words.
  ui::setAccessibleName(
      *expander, d.gene + " - " + d.drug + ", " + d.severity + ", your status: " + alert.phenotype);
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  body->set_margin_top(8);
  auto* recommendation = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* recommendationTitle = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  recommendationTitle->pack_start(
      *Gtk::make_managed<ui::Icon>(pgx::iconOr("medical_services", "local_hospital"), 18, colour),
      Gtk::PACK_SHRINK);
  recommendationTitle->pack_start(
      *pgx::text("Clinical Recommendation", {.size = 14, .weight = 700, .colour = colour}),
      Gtk::PACK_SHRINK);
  recommendation->pack_start(*recommendationTitle, Gtk::PACK_SHRINK);
  recommendation->pack_start(*pgx::text(d.clinicalRecommendation, {.size = 14}), Gtk::PACK_SHRINK);
  pgx::tint(*recommendation, colour, 0.08, 8, 10);
  body->pack_start(*recommendation, Gtk::PACK_SHRINK);
  body->pack_start(*detailRow("Gene", d.gene), Gtk::PACK_SHRINK);
  body->pack_start(*detailRow("Drug", d.drug), Gtk::PACK_SHRINK);
  body->pack_start(*detailRow("Your Phenotype", alert.phenotype), Gtk::PACK_SHRINK);
  // An alert without a diplotype gets no row rather than an empty one.
  if (alert.diplotype)
    body->pack_start(*detailRow("Your Diplotype", *alert.diplotype), Gtk::PACK_SHRINK);
  body->pack_start(*detailRow("Category", d.alertCategory), Gtk::PACK_SHRINK);
  // The button exists only for a definition with an address; a source of "FDA" gives "View FDA
  // Guideline".
  if (d.sourceUrl) {
    auto* link = Gtk::make_managed<Gtk::Button>();
    link->set_name("pgx-guideline-link");
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    content->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 18, ui::palette::kTeal),
                        Gtk::PACK_SHRINK);
    content->pack_start(
        *pgx::text("View " + d.source + " Guideline",
                   {.size = 13, .weight = 600, .colour = ui::palette::kTeal, .wrap = false}),
        Gtk::PACK_SHRINK);
    link->add(*content);
    link->set_halign(Gtk::ALIGN_START);
    // The address is copied into the handler because alert refers to an element of a list local to
    // renderRows, gone when the click comes. Capturing this works because the button sits inside
    // the view.
    link->signal_clicked().connect([this, url = *d.sourceUrl] { openUrl_(url); });
    body->pack_start(*link, Gtk::PACK_SHRINK);
  }
  expander->add(*body);
  return frame;
}

}  // namespace ov
