/*
 * Shows drugs with alerts as clickable cards under a count line and a colour legend, or an empty
 * state when there are none. The constructor builds the frame once; renderRows then filters the
 * full list, splits it into two sections and rebuilds count and cards, at the start and whenever
 * the frame reports new filter text. That text goes to the owner through one callback, a clicked
 * card's summary through the other.
 */
#include "app/pgx_wizard/widgets/pgx_alert_drug_summary_view.h"

#include <gtkmm/button.h>

#include "app/pgx_wizard/pgx_result_filters.h"
#include "app/pgx_wizard/pgx_text.h"
#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"

namespace ov {
namespace {

// Red needs both kinds of alert, orange means ADR alone, and purple takes the rest. The card uses
// the result for border, icon and type tag, and the legend's ADR and HLA tags use the same orange
// and purple.
ui::Rgba typeColour(const AlertDrugSummary& s) {
  if (s.hasAdr && s.hasHla)
    return ui::palette::kRed;
  return s.hasAdr ? ui::palette::kOrange : pgx::kPurple;
}

}  // namespace

PgxAlertDrugSummaryView::PgxAlertDrugSummaryView(
    std::vector<AlertDrugSummary> summaries, std::string filterText,
    std::function<void(const std::string&)> onFilterChanged,
    std::function<void(const AlertDrugSummary&)> onDrugSelected)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      summaries_(std::move(summaries)),
      filterText_(std::move(filterText)),
      onFilterChanged_(std::move(onFilterChanged)),
      onDrugSelected_(std::move(onDrugSelected)) {
  set_name("pgx-alert-drug-summary");
  // An empty list ends construction here: frame_ stays null, rows_ and count_ get no parent, and
  // renderRows is not run.
  if (summaries_.empty()) {
    pack_start(*pgxEmptyState("check_circle_outline", pgx::kGreen, "No Drug Alerts",
                              {"No ADR or HLA warnings found in your pharmacogenomics data."}),
               Gtk::PACK_EXPAND_WIDGET);
    pack_start(*Gtk::make_managed<PgxDisclaimer>(), Gtk::PACK_SHRINK);
    return;
  }
  frame_ = Gtk::make_managed<PgxResultFrame>("pgx-alert-drug-frame", "Filter drugs with alerts...",
                                             [this](const std::string& text) {
                                               // Stored before the redraw because renderRows
                                               // filters by the member. Only the rows and the count
                                               // are rebuilt, so the frame itself stays in place
                                               // while the user types.
                                               filterText_ = text;
                                               onFilterChanged_(text);
                                               renderRows();
                                             });
  frame_->header().pack_start(count_, Gtk::PACK_SHRINK);
  auto* legend = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  legend->pack_start(*pgx::tag("ADR", ui::palette::kOrange), Gtk::PACK_SHRINK);
  legend->pack_start(*pgx::tag("HLA", pgx::kPurple), Gtk::PACK_SHRINK);
  legend->pack_start(*pgx::tag("Top 250", ui::palette::kTeal), Gtk::PACK_SHRINK);
  frame_->header().pack_start(*legend, Gtk::PACK_SHRINK);
  frame_->setBody(rows_);
  pack_start(*frame_, Gtk::PACK_EXPAND_WIDGET);
  renderRows();
}

void PgxAlertDrugSummaryView::renderRows() {
  // get_children returns a list of its own, so removing children inside the loop does not disturb
  // it.
  for (Gtk::Widget* child : rows_.get_children())
    ui::discardChild(rows_, *child);
  for (Gtk::Widget* child : count_.get_children())
    ui::discardChild(count_, *child);
  const auto filtered = pgx::filterAlertDrugs(summaries_, filterText_);
  std::pair<std::string, std::string> line{
      pgx::countWith(static_cast<long long>(filtered.size()), " drug") + " with alerts", ""};
  // The total is that of the unfiltered list: 3 matches out of 40 add " (filtered from 40)".
  if (!filterText_.empty())
    line.second = " (filtered from " + std::to_string(summaries_.size()) + ")";
  count_.pack_start(*pgxCountLine(line, "warning"), Gtk::PACK_SHRINK);
  const auto [top, others] = pgx::splitTop250(filtered);
  // A section without drugs loses its heading too, so when nothing matches no rows remain under
  // the header.
  if (!top.empty()) {
    rows_.pack_start(*pgxSectionHeader("Top 250 Rx with Alerts", ui::palette::kTeal, top.size()),
                     Gtk::PACK_SHRINK);
    for (const AlertDrugSummary& s : top)
      rows_.pack_start(*card(s), Gtk::PACK_SHRINK);
  }
  if (!others.empty()) {
    rows_.pack_start(
        *pgxSectionHeader("Other Drugs with Alerts", ui::palette::kOrange, others.size()),
        Gtk::PACK_SHRINK);
    for (const AlertDrugSummary& s : others)
      rows_.pack_start(*card(s), Gtk::PACK_SHRINK);
  }
  // Newly made widgets start hidden, so a redraw after the view is on screen has to show them
  // itself.
  count_.show_all();
  rows_.show_all();
}

Gtk::Widget* PgxAlertDrugSummaryView::card(const AlertDrugSummary& s) {
  const ui::Rgba colour = typeColour(s);
  auto* button = Gtk::make_managed<Gtk::Button>();
  button->set_name("pgx-alert-drug-card");
  // A theme may paint a button's background as an image, which would cover the white, so the image
  // is switched off.
  ui::setWidgetCss(*button,
                   "background-color: #ffffff; background-image: none; border: 1px solid " +
                       colour.css() + "; border-radius: 12px; padding: 10px;");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<Gtk::Box>();
  tile->pack_start(*Gtk::make_managed<ui::Icon>("warning", 22, colour), Gtk::PACK_SHRINK);
  pgx::tint(*tile, colour, 0.12, 8, 8);
  // Without this the tinted tile would stretch to the full height of the row.
  tile->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*tile, Gtk::PACK_SHRINK);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* first = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  first->pack_start(*pgx::text(s.drugName, {.size = 15, .weight = 700}), Gtk::PACK_SHRINK);
  // The dereference relies on isTop250() being true only when rxRanking holds a value; a rank of
  // 12 shows as "#12".
  if (s.isTop250())
    first->pack_start(*pgx::tag("#" + std::to_string(*s.rxRanking), ui::palette::kTeal),
                      Gtk::PACK_SHRINK);
  lines->pack_start(*first, Gtk::PACK_SHRINK);
  auto* second = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  second->pack_start(*pgx::tag(pgx::alertTypeBadge(s), colour), Gtk::PACK_SHRINK);
  second->pack_start(*pgx::text(pgx::countWith(s.alertCount, " alert"),
                                {.size = 12, .colour = ui::palette::kTextGrey, .wrap = false}),
                     Gtk::PACK_SHRINK);
  lines->pack_start(*second, Gtk::PACK_SHRINK);
  row->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
  auto* chevron = Gtk::make_managed<ui::Icon>("chevron_right", 24, ui::palette::kGrey);
  chevron->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*chevron, Gtk::PACK_SHRINK);
  button->add(*row);
  // The button holds a box and no label text of its own, so its name is put together from drug,
  // type and count.
  ui::setAccessibleName(*button, s.drugName + ", " + pgx::alertTypeBadge(s) + ", " +
                                     pgx::countWith(s.alertCount, " alert"));
  // The summary is captured by value because s refers to an element of a list local to renderRows,
  // gone by the time of a click.
  button->signal_clicked().connect([this, s] { onDrugSelected_(s); });
  return button;
}

}  // namespace ov
