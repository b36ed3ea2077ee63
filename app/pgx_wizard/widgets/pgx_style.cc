/*
 * Gives the wizard's widgets a common look: function levels become colours and icon names, and
 * text and boxes get their style as CSS strings built from the arguments. tag() is put together
 * from text() and tint(), so a change in either shows in the tags too. The widgets returned are
 * managed, and the caller has to add them to a container.
 */
#include "app/pgx_wizard/widgets/pgx_style.h"

#include "ui/css.h"
#include "ui/icon.h"
#include "ui/wrapped_label.h"

namespace ov::pgx {

ui::Rgba levelColour(PgxFunctionLevel level) {
  switch (level) {
    case PgxFunctionLevel::poor:
    case PgxFunctionLevel::notNormal:
      return ui::palette::kRed;
    case PgxFunctionLevel::decreased:
    case PgxFunctionLevel::intermediate:
    case PgxFunctionLevel::increased:
      return ui::palette::kOrange;
    case PgxFunctionLevel::normal:
      return kGreen;
    case PgxFunctionLevel::unknown:
      break;
  }
  // Reached for unknown, and for a value outside the enum as well.
  return ui::palette::kGrey;
}

// Tells apart levels that share a colour: poor and not normal are both red, and increased and
// decreased both orange, but their icons differ.
const char* levelIcon(PgxFunctionLevel level) {
  switch (level) {
    case PgxFunctionLevel::poor:
      return "keyboard_double_arrow_down";
    case PgxFunctionLevel::notNormal:
      return "warning";
    case PgxFunctionLevel::decreased:
    case PgxFunctionLevel::intermediate:
      return "trending_down";
    case PgxFunctionLevel::increased:
      return "trending_up";
    case PgxFunctionLevel::normal:
      return "check_circle";
    case PgxFunctionLevel::unknown:
      break;
  }
  return "help_outline";
}

// The fallback is returned without a check, so it should be a name the font is known to have.
std::string iconOr(const char* wanted, const char* fallback) {
  return ui::iconExists(wanted) ? wanted : fallback;
}

Gtk::Label* text(const std::string& content, TextStyle style) {
  // A wrapping text asks for its whole length, so a pop-up or a row that does not stretch it
  // shows it on one line where there is room.
  Gtk::Label* label = style.wrap ? Gtk::make_managed<ui::WrappedLabel>(content)
                                 : Gtk::make_managed<Gtk::Label>(content);
  label->set_xalign(style.xalign);
  // The line limit works only on a label that both wraps and ellipsizes. Without wrapping, the
  // ellipsis alone cuts the text at the end of its single line.
  if (style.maxLines > 0) {
    label->set_lines(style.maxLines);
    label->set_ellipsize(Pango::ELLIPSIZE_END);
  }
  label->set_selectable(false);
  ui::setWidgetCss(*label, "font-size: " + std::to_string(style.size) +
                               "px; font-weight: " + std::to_string(style.weight) +
                               "; color: " + style.colour.css() + ";");
  return label;
}

Gtk::Widget* tag(const std::string& content, ui::Rgba colour, const char* icon, int maxLines) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  if (icon != nullptr)
    box->pack_start(*Gtk::make_managed<ui::Icon>(icon, 14, colour), Gtk::PACK_SHRINK);
  // With the default maxLines of 1 the text stays on one line and is cut; a limit of 2 or more
  // turns wrapping on.
  box->pack_start(*text(content, {.size = 12,
                                  .weight = 600,
                                  .colour = colour,
                                  .wrap = maxLines > 1,
                                  .maxLines = maxLines}),
                  Gtk::PACK_SHRINK);
  tint(*box, colour, 0.1, 10, 4);
  box->set_halign(Gtk::ALIGN_START);
  box->set_valign(Gtk::ALIGN_CENTER);
  return box;
}

// alpha affects the background only, and the border stays at half strength. A tag, with 0.1, 10
// and 4, gets a faint fill, 10 px corners and 4 px of padding.
void tint(Gtk::Widget& widget, ui::Rgba colour, double alpha, int radius, int padding) {
  ui::setWidgetCss(widget, "background-color: " + colour.withAlpha(alpha).css() +
                               "; border: 1px solid " + colour.withAlpha(0.5).css() +
                               "; border-radius: " + std::to_string(radius) +
                               "px; padding: " + std::to_string(padding) + "px;");
}

}  // namespace ov::pgx
