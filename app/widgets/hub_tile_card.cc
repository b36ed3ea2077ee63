/*
 * Builds one hub tile as a single button whose look follows from HubTileLook. The locked flag
 * greys the colours, external and locked choose the trailing icon, and badge and subtitle add
 * optional parts. The constructor assembles it all and joins the texts into one name for screen
 * readers. Locking changes only look and name here: the button stays sensitive and a click still
 * runs onTap.
 */
#include "app/widgets/hub_tile_card.h"

#include <utility>

#include "ui/accessible.h"
#include "ui/badge.h"
#include "ui/css.h"
#include "ui/palette.h"

namespace ov {
namespace {

std::string trailingIconFor(const HubTileLook& look) {
  // External wins over locked: a tile that is both shows open_in_new, while its accessible name
  // still says it is locked.
  if (look.external)
    return "open_in_new";
  return look.locked ? "lock" : "chevron_right";
}

}  // namespace

// Title "Traits", badge "BETA", locked, subtitle "12 reports" read "Traits, BETA, locked, 12
// reports". An empty subtitle is skipped, so the name doesn't end in a comma.
std::string hubTileAccessibleName(const HubTileLook& look) {
  std::string name = look.title;
  if (look.badge)
    name += ", " + *look.badge;
  if (look.locked)
    name += ", " + look.lockedWord;
  if (look.subtitle && !look.subtitle->empty())
    name += ", " + *look.subtitle;
  return name;
}

ui::Rgba hubBadgeColour(const std::string& text) {
  // The match is exact: "Beta" gets the dark teal.
  return text == "BETA" ? ui::palette::kDeepPurple : ui::palette::kTealDark;
}

HubTileCard::HubTileCard(const HubTileLook& look, std::function<void()> onTap)
    : look_(look),
      icon_(look.icon, 22, look.locked ? ui::palette::kGrey : ui::palette::kTeal),
      trailing_(trailingIconFor(look), look.external ? 18 : 22, ui::palette::kGrey) {
  using namespace ui::palette;
  using ui::setWidgetCss;
  set_relief(Gtk::RELIEF_NONE);
  // -1 leaves the width to the layout; 72 is a minimum height, so wrapped text can still make the
  // tile taller.
  set_size_request(-1, 72);
  setWidgetCss(*this, "border-radius: 12px; padding: 12px 14px; border: 1px solid " +
                          (look.locked ? kGrey : kTealLight.withAlpha(0.4)).css() +
                          "; background: " + (look.locked ? kGreyLight : kWhite).css() + ";");

  square_.set_size_request(40, 40);
  square_.set_valign(Gtk::ALIGN_CENTER);
  setWidgetCss(square_, "border-radius: 10px; background: " +
                            (look.locked ? kBorder : kTealPale).css() + ";");
  // Centred without expanding, so the square does not take the row's spare width.
  icon_.set_halign(Gtk::ALIGN_CENTER);
  icon_.set_valign(Gtk::ALIGN_CENTER);
  square_.set_halign(Gtk::ALIGN_START);
  square_.set_center_widget(icon_);

  title_.set_text(look.title);
  title_.set_line_wrap(true);
  title_.set_xalign(0);
  setWidgetCss(title_, "font-size: 15.5px; font-weight: 600; color: " +
                           (look.locked ? kTextGrey : kTextDark).css() + ";");
  titleLine_.pack_start(title_, false, false);
  // The badge is created only when there is one; as a managed widget it is deleted along with
  // titleLine_.
  if (look.badge)
    titleLine_.pack_start(*Gtk::manage(new ui::Badge(*look.badge, hubBadgeColour(*look.badge))),
                          false, false);
  texts_.pack_start(titleLine_, false, false);
  // Without a subtitle the label stays unpacked, so the title line alone is centred vertically.
  if (look.subtitle) {
    subtitle_.set_text(*look.subtitle);
    subtitle_.set_line_wrap(true);
    subtitle_.set_xalign(0);
    setWidgetCss(subtitle_, "font-size: 13px; color: " + kTextGrey.css() + ";");
    texts_.pack_start(subtitle_, false, false);
  }
  texts_.set_valign(Gtk::ALIGN_CENTER);

  // The button centres a child of natural width; the row takes the whole card.
  row_.set_halign(Gtk::ALIGN_FILL);
  row_.set_hexpand(true);
  // Keeps title and badge together at the left instead of spreading over the column's width.
  titleLine_.set_halign(Gtk::ALIGN_START);
  row_.pack_start(square_, false, false, 0);
  // The texts are the one expanding child: they take the spare width and push the trailing icon to
  // the right edge.
  row_.pack_start(texts_, true, true, 14);
  trailing_.set_valign(Gtk::ALIGN_CENTER);
  row_.pack_end(trailing_, false, false, 8);
  add(row_);
  show_all();
  // The button's child is a box, not a plain label, so the name is set explicitly.
  ui::setAccessibleName(*this, hubTileAccessibleName(look));
  signal_clicked().connect(std::move(onTap));
}

}  // namespace ov
