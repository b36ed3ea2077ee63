/*
 * Builds the whole pill in the constructor from the look chosen for the trend, which gives icon,
 * colour and label. Nothing updates it later, so a changed trend needs a new badge.
 */
#include "app/hormone/hormone_trend_badge.h"

#include <gtkmm/label.h>

#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/icon.h"

namespace ov {

HormoneTrendBadge::HormoneTrendBadge(GeneTrend trend) {
  const HormoneTrendLook look = hormoneTrendLook(trend);
  // The OR makes the top byte opaque; the tints for fill and border are then taken from that full
  // colour.
  const ui::Rgba colour = ui::Rgba::fromArgb(0xFF000000u | look.color);
  setStyle({.fill = colour.withAlpha(0.10),
            .border = colour.withAlpha(0.5),
            .paddingX = 8,
            .paddingY = 2,
            .radius = 12,
            .spacing = 4});
  pack_start(*Gtk::make_managed<ui::Icon>(look.icon, 13, colour), false, false);
  auto* label = Gtk::make_managed<Gtk::Label>(look.label);
  ui::setWidgetCss(*label, "font-size: 12px; font-weight: 600; color: #263238;");
  pack_start(*label, false, false);
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_CENTER);
  ui::setAccessibleName(*this, look.label);
  show_all();
}

}  // namespace ov
