/*
 * Builds the small pieces that the wizard's screens share: two buttons laid out like cards, a
 * disclaimer strip and a coloured section header. Each constructor assembles its child widgets
 * once and keeps no pointer to them; they are managed, so the container they are packed into owns
 * them. A click goes straight to the callback given at construction. The accent colour of the
 * question card is the only state kept.
 */
#include "app/pgx_wizard/widgets/pgx_controls.h"

#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {
namespace {

// The returned column is managed but has no parent yet, so the caller has to pack it somewhere for
// it to be owned.
Gtk::Box* titles(const std::string& title, const std::string& subtitle) {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column->pack_start(*pgx::text(title, {.size = 15, .weight = 700}), Gtk::PACK_SHRINK);
  column->pack_start(*pgx::text(subtitle, {.size = 13, .colour = ui::palette::kTextGrey}),
                     Gtk::PACK_SHRINK);
  return column;
}

}  // namespace

// The accent reaches only the icon and its tile; the border and the chevron stay teal whatever
// colour is passed. With no colour, value_or makes the accent teal too, and accent() then returns
// teal rather than nothing.
PgxQuestionCard::PgxQuestionCard(const std::string& icon, const std::string& title,
                                 const std::string& subtitle, std::function<void()> onTap,
                                 std::optional<ui::Rgba> color)
    : accent_(color.value_or(ui::palette::kTeal)) {
  set_name("pgx-question-card");
  ui::setWidgetCss(*this, "background-color: #ffffff; background-image: none; border: 1px solid " +
                              ui::palette::kTeal.css() + "; border-radius: 12px; padding: 12px;");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* tile = Gtk::make_managed<Gtk::Box>();
  tile->set_name("pgx-question-icon-tile");
  tile->pack_start(*Gtk::make_managed<ui::Icon>(icon, 28, accent_), Gtk::PACK_SHRINK);
  pgx::tint(*tile, accent_, 0.12, 10, 8);
  // Centring stops the row from stretching the tile to its full height when the text beside it
  // runs over several lines.
  tile->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*tile, Gtk::PACK_SHRINK);
  row->pack_start(*titles(title, subtitle), Gtk::PACK_EXPAND_WIDGET);
  auto* chevron = Gtk::make_managed<ui::Icon>("chevron_right", 24, ui::palette::kTeal);
  chevron->set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*chevron, Gtk::PACK_SHRINK);
  add(*row);
  // The button holds a box instead of a plain label, so it is given a spoken name: title "Drugs"
  // with subtitle "By name" becomes "Drugs. By name".
  ui::setAccessibleName(*this, title + ". " + subtitle);
  // The callback must hold a target, since calling an empty std::function throws
  // std::bad_function_call at the click.
  signal_clicked().connect(std::move(onTap));
}

PgxLegacyLinkButton::PgxLegacyLinkButton(const std::string& title, const std::string& subtitle,
                                         std::function<void()> onTap) {
  set_name("pgx-legacy-link");
  ui::setWidgetCss(*this, "background-color: #fafafa; background-image: none; border: 1px solid " +
                              ui::palette::kBorder.css() + "; border-radius: 10px; padding: 10px;");
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 22, ui::palette::kTextGrey),
                  Gtk::PACK_SHRINK);
  row->pack_start(*titles(title, subtitle), Gtk::PACK_EXPAND_WIDGET);
  add(*row);
  ui::setAccessibleName(*this, title + ". " + subtitle);
  signal_clicked().connect(std::move(onTap));
}

PgxDisclaimer::PgxDisclaimer() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8) {
  set_name("pgx-disclaimer");
  ui::setWidgetCss(*this, "background-color: #fafafa; border-top: 1px solid " +
                              ui::palette::kBorder.css() + "; padding: 8px 12px;");
  auto* icon = Gtk::make_managed<ui::Icon>("info_outline", 16, ui::palette::kTextGrey);
  // The text may wrap, so the icon is held at the top, beside the first line.
  icon->set_valign(Gtk::ALIGN_START);
  pack_start(*icon, Gtk::PACK_SHRINK);
  pack_start(*pgx::text(kText, {.size = 11, .colour = ui::palette::kTextGrey}),
             Gtk::PACK_EXPAND_WIDGET);
}

// The count is shown as given, zero included; whether an empty section gets a header is the
// caller's decision. The row comes back managed and without a parent.
Gtk::Widget* pgxSectionHeader(const std::string& title, ui::Rgba colour, std::size_t count) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* bar = Gtk::make_managed<Gtk::Box>();
  // The bar has no child to give it a size, so without this request it would have no width of its
  // own to show.
  bar->set_size_request(4, 22);
  ui::setWidgetCss(*bar, "background-color: " + colour.css() + "; border-radius: 2px;");
  row->pack_start(*bar, Gtk::PACK_SHRINK);
  row->pack_start(*pgx::text(title, {.size = 17, .weight = 700, .colour = colour, .wrap = false}),
                  Gtk::PACK_SHRINK);
  row->pack_start(*pgx::tag(std::to_string(count), colour), Gtk::PACK_SHRINK);
  row->set_margin_top(8);
  row->set_margin_bottom(4);
  return row;
}

}  // namespace ov
