/*
 * Lays out the genome's genes as clickable cards in a scrolling column, the groups that need
 * attention first. The constructor reads the three lists once, adding for each section a header
 * with its count and then its cards through enzymeCard(). The lists are not kept: the view stores
 * only the callback, and each card carries a copy of its own gene name. Showing other results
 * therefore takes a new view.
 */
#include "app/pgx_wizard/widgets/pgx_enzyme_summary_view.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

PgxEnzymeSummaryView::PgxEnzymeSummaryView(
    const std::vector<EnzymeSummary>& workingEnzymes,
    const std::vector<EnzymeSummary>& nonWorkingEnzymes,
    const std::vector<EnzymeSummary>& unknownEnzymes,
    std::function<void(const std::string& gene)> onEnzymeSelected)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), onEnzymeSelected_(std::move(onEnzymeSelected)) {
  set_name("pgx-enzyme-summary");
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // Scrolling is vertical only; the column has to fit the width it is given.
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->set_margin_top(12);
  column->set_margin_bottom(16);
  // The list is passed only for its size; the cards are added by the loops after each call. The
  // lambda captures by reference, which holds because it is used only within this constructor.
  const auto section = [&](const char* title, ui::Rgba colour,
                           const std::vector<EnzymeSummary>& enzymes) {
    column->pack_start(*pgxSectionHeader(title, colour, enzymes.size()), Gtk::PACK_SHRINK);
  };
  // This section and the unknown one vanish entirely when their lists are empty, header included.
  if (!nonWorkingEnzymes.empty()) {
    section("Reduced/Poor Function", ui::palette::kRed, nonWorkingEnzymes);
    for (const EnzymeSummary& s : nonWorkingEnzymes)
      column->pack_start(*enzymeCard(s), Gtk::PACK_SHRINK);
  }
  if (!unknownEnzymes.empty()) {
    section("Unknown / Inconclusive", ui::palette::kGrey, unknownEnzymes);
    // The explanation sits between the header and the cards, so it is read before any undetermined
    // gene.
    auto* explanation = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    explanation->set_name("pgx-unknown-explanation");
    explanation->pack_start(
        *Gtk::make_managed<ui::Icon>("info_outline", 18, ui::palette::kTextGrey), Gtk::PACK_SHRINK);
    explanation->pack_start(
        *pgx::text(kUnknownExplanation, {.size = 13, .colour = ui::palette::kTextGrey}),
        Gtk::PACK_EXPAND_WIDGET);
    pgx::tint(*explanation, ui::palette::kGrey, 0.08, 8, 10);
    column->pack_start(*explanation, Gtk::PACK_SHRINK);
    for (const EnzymeSummary& s : unknownEnzymes)
      column->pack_start(*enzymeCard(s), Gtk::PACK_SHRINK);
  }
  // Unlike the other two, this section has no empty check: with three empty lists the view still
  // shows this header with the count 0.
  section("Normal Function", pgx::kGreen, workingEnzymes);
  for (const EnzymeSummary& s : workingEnzymes)
    column->pack_start(*enzymeCard(s), Gtk::PACK_SHRINK);
  // A box can't scroll by itself, so GTK wraps it in a viewport when it is added here.
  scroll->add(*column);
  pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
  // Packed outside the scrolled window, the disclaimer stays in sight however far the cards are
  // scrolled.
  pack_start(*Gtk::make_managed<PgxDisclaimer>(), Gtk::PACK_SHRINK);
}

// One colour, derived from the function level, paints the border, the badge and the phenotype
// line, so the three can't disagree. The level comes from the summary itself, not from the section
// the card is placed in; the caller's grouping has to match it.
Gtk::Widget* PgxEnzymeSummaryView::enzymeCard(const EnzymeSummary& s) {
  const PgxFunctionLevel level = s.functionLevel();
  const ui::Rgba colour = pgx::levelColour(level);
  auto* card = Gtk::make_managed<Gtk::Button>();
  card->set_name("pgx-enzyme-card");
  ui::setWidgetCss(*card, "background-color: #ffffff; background-image: none; border: 2px solid " +
                              colour.css() + "; border-radius: 12px; padding: 10px;");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* badge = Gtk::make_managed<Gtk::Box>();
  auto* icon =
      Gtk::make_managed<ui::Icon>(pgx::iconOr(pgx::levelIcon(level), "arrow_downward"), 24, colour);
  // Colour and shape alone would leave the level unsaid, so the icon carries it as text for
  // assistive technology.
  ui::setAccessibleName(*icon, label(level));
  badge->pack_start(*icon, Gtk::PACK_SHRINK);
  pgx::tint(*badge, colour, 0.12, 8, 8);
  badge->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*badge, Gtk::PACK_SHRINK);
  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  lines->pack_start(*pgx::text(s.gene, {.size = 15, .weight = 700}), Gtk::PACK_SHRINK);
  lines->pack_start(
      *pgx::text("Diplotype: " + s.diplotype, {.size = 12, .colour = ui::palette::kTextGrey}),
      Gtk::PACK_SHRINK);
  lines->pack_start(*pgx::text(s.phenotype, {.size = 12, .colour = colour}), Gtk::PACK_SHRINK);
  row->pack_start(*lines, Gtk::PACK_EXPAND_WIDGET);
  // Number and word are both centred and kept from wrapping, so they line up as one narrow block
  // at the end of the card.
  auto* count = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  count->pack_start(*pgx::text(std::to_string(s.drugCount),
                               {.size = 20, .weight = 700, .wrap = false, .xalign = 0.5f}),
                    Gtk::PACK_SHRINK);
  count->pack_start(
      *pgx::text("drugs",
                 {.size = 11, .colour = ui::palette::kTextGrey, .wrap = false, .xalign = 0.5f}),
      Gtk::PACK_SHRINK);
  count->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*count, Gtk::PACK_SHRINK);
  auto* chevron = Gtk::make_managed<ui::Icon>("chevron_right", 24, ui::palette::kTextGrey);
  chevron->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*chevron, Gtk::PACK_SHRINK);
  card->add(*row);
  // This gives the whole card one spoken name, in the order gene, level, phenotype, drug count; a
  // count of 12 ends it with "12 drugs".
  ui::setAccessibleName(*card, s.gene + ", " + label(level) + ", " + s.phenotype + ", " +
                                   std::to_string(s.drugCount) + " drugs");
  // The gene is copied into the lambda because s refers to an element of the caller's list, which
  // may be gone by the time of a click. The callback runs directly inside the clicked signal.
  card->signal_clicked().connect([this, gene = s.gene] { onEnzymeSelected_(gene); });
  return card;
}

}  // namespace ov
