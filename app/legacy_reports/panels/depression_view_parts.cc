/*
 * Lays out the pieces that glance cards and study groups have in common. Callers decide texts,
 * statuses and open state, and these functions only arrange them into managed widgets that the
 * receiving container takes over. summaryCard keeps no state: a click goes to the caller's
 * onToggle.
 */
#include "app/legacy_reports/panels/depression_view_parts.h"

#include <gtkmm/box.h>
#include <gtkmm/separator.h>

#include "app/legacy_reports/widgets/highlighted_text.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_view_parts.h"
#include "app/legacy_reports/widgets/segmented_bar.h"
#include "app/legacy_reports/widgets/status_badge.h"
#include "app/legacy_reports/widgets/status_legend.h"
#include "ui/icon.h"

namespace ov {

Gtk::Widget& glanceCaption() {
  return reportLabel("At a glance", {.size = 12, .weight = 600, .color = report_colors::slate});
}

Gtk::Widget& statusLine(const StatusSpec& spec, const std::string& text) {
  auto* line = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  // The icon is aligned to the top so that it stays beside the first line when the text is taller
  // than the icon.
  auto* icon = Gtk::manage(new ui::Icon(spec.icon, 18, statusInk(spec.color)));
  icon->set_valign(Gtk::ALIGN_START);
  line->pack_start(*icon, Gtk::PACK_SHRINK);
  line->pack_start(reportLabel(text, {.size = 14}), Gtk::PACK_EXPAND_WIDGET);
  return *line;
}

// Builds the part that is visible whether the card is open or closed, then hands it to foldingCard
// with the tiles. The caller must set open and tiles to match, as nothing is derived from the
// other here.
Gtk::Widget& summaryCard(const SummaryCardParts& parts, const ReportQuery& query) {
  const ReportTextStyle slate{.size = 13, .color = report_colors::slate};
  auto* head = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8));
  head->set_margin_start(16);
  head->set_margin_end(16);
  head->set_margin_top(14);
  head->set_margin_bottom(14);
  auto* top = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8));
  auto* titles = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  titles->pack_start(
      *Gtk::manage(new HighlightedText(parts.title, query, {.size = 16, .weight = 600})),
      Gtk::PACK_SHRINK);
  if (!parts.subtitle.empty()) {
    // Highlighting the subtitle is up to the caller. Both branches are cast to Gtk::Widget& so
    // that the conditional yields one reference type.
    titles->pack_start(parts.highlightSubtitle
                           ? static_cast<Gtk::Widget&>(
                                 *Gtk::manage(new HighlightedText(parts.subtitle, query, slate)))
                           : static_cast<Gtk::Widget&>(reportLabel(parts.subtitle, slate)),
                       Gtk::PACK_SHRINK);
  }
  top->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  // The titles take the spare width, which leaves the arrow at the far end of the row.
  top->pack_end(foldArrow(parts.open), Gtk::PACK_SHRINK);
  head->pack_start(*top, Gtk::PACK_SHRINK);
  head->pack_start(*Gtk::manage(new StatusBadge(parts.status)), Gtk::PACK_SHRINK);
  // The bar and the compact legend read the same segments, so a change to the segments reaches
  // both.
  head->pack_start(*Gtk::manage(new SegmentedBar(parts.segments, 10, parts.barLabel)),
                   Gtk::PACK_SHRINK);
  head->pack_start(*Gtk::manage(new StatusLegend(parts.segments, LegendDensity::compact)),
                   Gtk::PACK_SHRINK);
  auto& card = foldingCard(*head, parts.title, parts.open, parts.onToggle, parts.tiles);
  card.set_name("summary-card");
  return card;
}

}  // namespace ov
